#include "ui/FieldRules.h"

namespace tavrik {

ImportanceKeyAction importanceKeyAction(QStringView text) {
    if (text.size() != 1)
        return text.isEmpty() ? ImportanceKeyAction::Accept : ImportanceKeyAction::Refuse;
    const char16_t c = text.front().unicode();
    if (c == 13 || c == u'l')
        return ImportanceKeyAction::MoveOn;
    if (c == 8 || (c >= u'0' && c <= u'9'))
        return ImportanceKeyAction::Accept;
    return ImportanceKeyAction::Refuse;
}

} // namespace tavrik
