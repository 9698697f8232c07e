#include "storage/GroupFile.h"

#include "model/ValueRules.h"
#include "storage/Cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

const QString HeaderLine1 = u"///Tavrik（単語帳データ）"_s;
const QString HeaderLine2 = u"///書式が決まっている為、手動で書き換えることはお勧めしません。"_s;

struct ParsedGroup {
    std::vector<Item> items;
    GroupReadOutcome outcome;
};

GroupReadOutcome failure(GroupReadStatus status, int line,
                         GroupReadError error = GroupReadError::None, QString detail = {}) {
    GroupReadOutcome o;
    o.status = status;
    o.line = line;
    o.readError = error;
    o.detail = std::move(detail);
    return o;
}

// Lines and fields are short: a plain loop beats a library call per search.
qsizetype findChar(QStringView v, char16_t c, qsizetype from = 0) {
    const char16_t* d = v.utf16();
    for (qsizetype i = from; i < v.size(); ++i)
        if (d[i] == c)
            return i;
    return -1;
}

// The "Q:" / "A:" line: longer than the tag, starting with it, and not blank after sanitizing
// (a blank question could never be saved again).
bool taggedText(QStringView line, QStringView tag, QString& out) {
    if (line.size() <= tag.size() || !line.startsWith(tag))
        return false;
    out = sanitizeField(line.mid(tag.size()));
    return !out.isEmpty();
}

// Walks the decoded text line by line. A line ends at CR LF or at a lone CR; a lone LF is part
// of the line. When the bytes were cut short by an invalid sequence, reaching the line that
// holds it is a read error.
// `skippedLines` header lines were already passed over before the text began.
ParsedGroup parseGroup(QStringView text, bool endsInInvalidBytes, int room, int skippedLines) {
    ParsedGroup p;
    p.items.reserve(size_t(std::min<qsizetype>(room, text.size() / 16 + 1)));
    const qsizetype n = text.size();
    qsizetype pos = 0;
    int lineNumber = skippedLines;
    int counter = -2 + skippedLines;
    Item item;

    for (;;) {
        const qsizetype cr = findChar(text, u'\r', pos);
        if (cr < 0 && endsInInvalidBytes) {
            p.outcome =
                failure(GroupReadStatus::ReadError, lineNumber + 1, GroupReadError::InvalidBytes);
            return p;
        }
        if (pos >= n)
            break; // the end of the file; a record cut short is dropped
        const qsizetype end = cr < 0 ? n : cr;
        const QStringView line = text.sliced(pos, end - pos);
        pos = cr < 0 ? n : (cr + 1 < n && text[cr + 1] == u'\n' ? cr + 2 : cr + 1);
        ++lineNumber;

        switch (counter) {
        case 1:
            if (!taggedText(line, u"Q:", item.question)) {
                p.outcome = failure(GroupReadStatus::FormatError, lineNumber);
                return p;
            }
            if (int(p.items.size()) >= room) {
                p.outcome =
                    failure(GroupReadStatus::ReadError, lineNumber, GroupReadError::TableFull);
                return p;
            }
            break;
        case 2:
            if (!taggedText(line, u"A:", item.answer)) {
                p.outcome = failure(GroupReadStatus::FormatError, lineNumber);
                return p;
            }
            break;
        case 3:
            item.note = sanitizeField(line);
            break;
        case 4:
            item.importance = numberTextOf(line);
            break;
        case 5: {
            const qsizetype p1 = findChar(line, u',');
            if (p1 < 0) {
                p.outcome =
                    failure(GroupReadStatus::ReadError, lineNumber, GroupReadError::NumbersLine);
                return p;
            }
            const std::optional<qint16> asked = wholeNumber16(line.first(p1));
            if (!asked) {
                p.outcome =
                    failure(GroupReadStatus::ReadError, lineNumber, GroupReadError::CountOverflow);
                return p;
            }
            const QStringView rest = line.sliced(p1 + 1);
            const qsizetype p2 = findChar(rest, u',');
            if (p2 < 0) {
                p.outcome =
                    failure(GroupReadStatus::ReadError, lineNumber, GroupReadError::NumbersLine);
                return p;
            }
            const std::optional<qint16> correct = wholeNumber16(rest.first(p2));
            if (!correct) {
                p.outcome =
                    failure(GroupReadStatus::ReadError, lineNumber, GroupReadError::CountOverflow);
                return p;
            }
            item.timesAsked = numberText(*asked);
            item.timesCorrect = numberText(*correct);
            item.correctRate = derivedCorrectRate(*asked, *correct);
            item.averageTime = numberTextOf(rest.sliced(p2 + 1));
            p.items.push_back(std::move(item));
            item = Item{};
            break;
        }
        case 6:
            if (!line.isEmpty()) {
                p.outcome = failure(GroupReadStatus::FormatError, lineNumber);
                return p;
            }
            counter = 0;
            break;
        default: // the three header lines
            break;
        }
        ++counter;
    }

    p.outcome.status = p.items.empty() ? GroupReadStatus::Empty : GroupReadStatus::Read;
    p.outcome.itemsRead = int(p.items.size());
    return p;
}

ParsedGroup readGroup(const QString& path, int room) {
    ParsedGroup p;
    // Opened without waiting, so a pipe put in the file's place since the check cannot hang
    // the open; what was opened is then checked once more.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        p.outcome = error == ENOENT || error == ENOTDIR
                        ? failure(GroupReadStatus::Missing, 0)
                        : failure(GroupReadStatus::ReadError, 0, GroupReadError::CannotOpen,
                                  QString::fromLocal8Bit(std::strerror(error)));
        return p;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        p.outcome =
            failure(GroupReadStatus::ReadError, 0, GroupReadError::CannotOpen, file.errorString());
        return p;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        p.outcome = failure(GroupReadStatus::Missing, 0);
        return p;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (st.st_size > MaxGroupFileBytes) {
        p.outcome = failure(GroupReadStatus::ReadError, 0, GroupReadError::TooLarge);
        return p;
    }
    // Sized by what the file holds; a file still growing is read only up to the limit.
    QByteArray bytes = file.read(qint64(st.st_size) + 1);
    if (bytes.size() > st.st_size && file.error() == QFileDevice::NoError)
        bytes += file.read(MaxGroupFileBytes + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError) {
        p.outcome =
            failure(GroupReadStatus::ReadError, 0, GroupReadError::CannotOpen, file.errorString());
        return p;
    }
    file.close();
    if (bytes.size() > MaxGroupFileBytes) {
        p.outcome = failure(GroupReadStatus::ReadError, 0, GroupReadError::TooLarge);
        return p;
    }
    // The three header lines may hold anything, bytes of another encoding included, so they are
    // passed over before decoding. A carriage return is never part of a two-byte character.
    int skipped = 0;
    qsizetype start = 0;
    while (skipped < 3 && start < bytes.size()) {
        const qsizetype cr = bytes.indexOf('\r', start);
        start = cr < 0                                              ? bytes.size()
                : cr + 1 < bytes.size() && bytes.at(cr + 1) == '\n' ? cr + 2
                                                                    : cr + 1;
        ++skipped;
    }
    const DecodeResult decoded = Cp932::decode(bytes.sliced(start));
    return parseGroup(decoded.text, !decoded.ok, room, skipped);
}

GroupReadOutcome checkPath(const QString& path) {
    if (!hasGroupFileName(path))
        return failure(GroupReadStatus::NotTxt, 0);
    if (!groupFileExists(path))
        return failure(GroupReadStatus::Missing, 0);
    return {};
}

// A growing run of UTF-16 units, written without the checks of QString::append.
class TextBuffer {
public:
    TextBuffer() : data_(1 << 16, Qt::Uninitialized) {}
    void reserve(qsizetype more) {
        if (used_ + more > data_.size())
            data_.resize(std::max(data_.size() * 2, used_ + more));
    }
    void put(QStringView v) {
        if (v.isEmpty())
            return; // an empty view may have no data at all
        reserve(v.size());
        std::memcpy(static_cast<void*>(data_.data() + used_), v.utf16(),
                    size_t(v.size()) * sizeof(char16_t));
        used_ += v.size();
    }
    qsizetype size() const { return used_; }
    QStringView view() const { return QStringView(data_).first(used_); }

private:
    QString data_;
    qsizetype used_ = 0;
};

struct FieldScan {
    bool carriageReturn = false;
    bool blank = true; // nothing but spaces and tabs
};

FieldScan scanField(QStringView v) {
    FieldScan scan;
    for (QChar c : v) {
        if (c == u'\r')
            scan.carriageReturn = true;
        else if (c != u' ' && c != u'\t')
            scan.blank = false;
    }
    return scan;
}

// A number column as written: the text itself when it is already in its plain form.
struct NumberView {
    explicit NumberView(const QString& value) {
        if (isNumberText(value)) {
            text = value;
        } else {
            owned = numberText(leadingNumber(value));
            text = owned;
        }
    }
    QString owned;
    QStringView text;
};

} // namespace

bool hasGroupFileName(const QString& path) {
    return path.size() >= 4 && path.right(4).toLower() == u".txt";
}

bool groupFileExists(const QString& path) {
    // Only a regular file (or a link to one): a directory, a pipe or a device never is a group.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

GroupReadOutcome openGroupFile(ItemTable& table, const QString& path) {
    if (GroupReadOutcome refused = checkPath(path); refused.status != GroupReadStatus::Read)
        return refused;
    ParsedGroup p = readGroup(path, ItemTable::MaxItems);
    const bool ok =
        p.outcome.status == GroupReadStatus::Read || p.outcome.status == GroupReadStatus::Empty;
    // A failed open leaves no partial group behind, which a later save could write over the file.
    if (ok)
        table.replaceAll(std::move(p.items));
    else
        table.clear();
    return p.outcome;
}

GroupReadOutcome appendGroupFile(ItemTable& table, const QString& path) {
    if (GroupReadOutcome refused = checkPath(path); refused.status != GroupReadStatus::Read)
        return refused;
    ParsedGroup p = readGroup(path, ItemTable::MaxItems - table.count());
    // Only a file read to its end adds anything; a failure keeps the group as it was.
    if (p.outcome.status == GroupReadStatus::Read)
        table.appendAll(std::move(p.items));
    return p.outcome;
}

GroupWriteOutcome writeGroupFile(const ItemTable& table, const QString& path) {
    GroupWriteOutcome outcome;
    const std::vector<Item>& items = table.items();

    // The whole text is laid out in one buffer: a group of 32,767 items is written at once.
    TextBuffer text;
    text.put(HeaderLine1);
    text.put(u"\r\n");
    text.put(HeaderLine2);
    text.put(u"\r\n\r\n");

    // Where each item's lines begin, to name the item holding a character that cannot be written.
    std::vector<qsizetype> starts;
    starts.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const int number = int(i) + 1;
        for (Column c : {Column::Question, Column::Answer, Column::Note}) {
            const FieldScan scan = scanField(item.field(c));
            // A carriage return would end the line early and the file would no longer read back.
            if (scan.carriageReturn) {
                outcome.status = GroupWriteStatus::Unencodable;
                outcome.itemNumber = number;
                outcome.column = c;
                outcome.character = u"\r"_s;
                return outcome;
            }
            // Nor would a question or answer that reads back empty.
            if (scan.blank && c != Column::Note) {
                outcome.status = GroupWriteStatus::EmptyField;
                outcome.itemNumber = number;
                outcome.column = c;
                return outcome;
            }
        }
        const NumberView importance(item.importance);
        const NumberView asked(item.timesAsked);
        const NumberView correct(item.timesCorrect);
        const NumberView average(item.averageTime);
        text.reserve(item.question.size() + item.answer.size() + item.note.size() +
                     importance.text.size() + asked.text.size() + correct.text.size() +
                     average.text.size() + 20);
        starts.push_back(text.size());
        text.put(u"Q:");
        text.put(item.question);
        text.put(u"\r\nA:");
        text.put(item.answer);
        text.put(u"\r\n");
        text.put(item.note);
        text.put(u"\r\n");
        text.put(importance.text);
        text.put(u"\r\n");
        text.put(asked.text);
        text.put(u",");
        text.put(correct.text);
        text.put(u",");
        text.put(average.text);
        text.put(u"\r\n\r\n");
    }

    // Encode all of it before touching the disk, so a refusal changes nothing.
    const EncodeResult encoded = Cp932::encode(text.view());
    if (!encoded.ok) {
        outcome.status = GroupWriteStatus::Unencodable;
        const auto after = std::upper_bound(starts.begin(), starts.end(), encoded.errorIndex);
        const qsizetype index = std::max<qsizetype>(0, (after - starts.begin()) - 1);
        outcome.itemNumber = int(index) + 1;
        outcome.character = encoded.badCharacter;
        if (size_t(index) < items.size()) {
            const Item& item = items[size_t(index)];
            const qsizetype offset = encoded.errorIndex - starts[size_t(index)];
            const qsizetype q = 2 + item.question.size() + 2;
            const qsizetype a = q + 2 + item.answer.size() + 2;
            outcome.column = offset < q   ? Column::Question
                             : offset < a ? Column::Answer
                                          : Column::Note;
        }
        return outcome;
    }

    // The rename below would put a file in place of a pipe, a device or a directory.
    if (const QFileInfo target(path); target.exists() && !target.isFile()) {
        outcome.status = GroupWriteStatus::IoError;
        outcome.reason = u"通常のファイルではありません。"_s;
        return outcome;
    }
    // Written beside the old file and renamed over it, so a failure leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.status = GroupWriteStatus::IoError;
        outcome.reason = file.errorString();
        return outcome;
    }
    if (file.write(encoded.bytes) != encoded.bytes.size()) {
        outcome.status = GroupWriteStatus::IoError;
        outcome.reason = file.errorString();
        file.cancelWriting();
        return outcome;
    }
    if (!file.commit()) {
        outcome.status = GroupWriteStatus::IoError;
        outcome.reason = file.errorString();
        return outcome;
    }
    return outcome;
}

} // namespace tavrik
