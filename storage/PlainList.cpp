// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/PlainList.h"

#include "model/ItemRules.h"
#include "storage/AtomicFile.h"
#include "storage/Cp932.h"
#include "storage/GroupFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The column names a list carries in its first row: the export's own, and the English ones
// other programs write.
constexpr std::array<const char16_t*, 8> JapaneseNames{
    u"問題", u"解答", u"備考", u"重要度", u"出題回数", u"正解回数", u"正答率", u"平均所要時間"};
// Entry i names the same column as entry i of JapaneseNames, so both arrays must keep the same
// order and length. isColumnNames ignores letter case when it compares these.
constexpr std::array<const char16_t*, 8> EnglishNames{
    u"question",    u"answer",        u"note",         u"importance",
    u"times asked", u"times correct", u"correct rate", u"average time"};

// Counts the line feeds before offset, so an offset inside the first line gives 1 and one just
// past the first line feed gives 2. The offset must lie between 0 and the size.
int lineOf(QByteArrayView bytes, qsizetype offset) {
    return 1 + int(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

int lineOf(QStringView text, qsizetype index) {
    return 1 + int(std::count(text.begin(), text.begin() + index, u'\n'));
}

// What decode hands to parseList. A badLine of 0 means that the whole input was text; lineOf
// starts at 1, so a fault can never be mistaken for success.
struct Decoded {
    QString text;
    ListEncoding encoding = ListEncoding::Utf8;
    int badLine = 0; // the line of bytes that are no text in that encoding
};

// Whether the bytes stop inside a character, which a decoder without state may let pass.
bool endsInsideACharacter(QByteArrayView bytes, ListEncoding kind) {
    if (kind == ListEncoding::Utf16LittleEndian || kind == ListEncoding::Utf16BigEndian)
        return bytes.size() % 2 != 0;
    // UTF-8: the last lead byte within reach must have all its continuation bytes.
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, bytes.size()); ++back) {
        // Walks back over continuation bytes to the last lead byte. Input ending in E3 81 meets E3
        // at back 2 with length 3, so a byte is missing; ending in E3 81 82 it meets E3 at back 3,
        // which is complete.
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

// A strict decoding by Qt's codec; a fault is placed at the first replacement character.
Decoded decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, ListEncoding kind) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    Decoded d{decoder.decode(bytes), kind, 0};
    if (decoder.hasError() || endsInsideACharacter(bytes, kind)) {
        const qsizetype bad = d.text.indexOf(QChar::ReplacementCharacter);
        // With no replacement character to point at, the fault is put at the end of the text, so
        // the last line is named.
        d.badLine = lineOf(d.text, bad < 0 ? d.text.size() : bad);
    }
    return d;
}

// A byte-order mark settles the encoding: if the rest is faulty, that fault is reported and no
// other encoding is tried. Without one, strict UTF-8 comes first and CP932 takes only what UTF-8
// refuses, so plain ASCII is reported as Utf8. The mark is cut off, so it never becomes part of
// the first field.
Decoded decode(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, bytes.sliced(3), ListEncoding::Utf8);
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, bytes.sliced(2),
                          ListEncoding::Utf16LittleEndian);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, bytes.sliced(2), ListEncoding::Utf16BigEndian);
    if (Decoded utf8 = decodeWith(QStringConverter::Utf8, bytes, ListEncoding::Utf8);
        utf8.badLine == 0)
        return utf8;
    const DecodeResult cp932 = Cp932::decode(bytes.toByteArray());
    Decoded d{cp932.text, ListEncoding::Cp932, 0};
    // The offset counts bytes, so the line is counted in the bytes and not in the decoded text. A
    // line feed is never the second byte of a CP932 character, so each one found is a real line
    // end.
    if (cp932.errorOffset >= 0)
        d.badLine = lineOf(bytes, cp932.errorOffset);
    return d;
}

struct Field {
    QString text;
    int line = 0; // where it begins
};

struct Row {
    std::vector<Field> fields;
    int line = 0;
};

// Reads rows by RFC 4180: a field that begins with a quote runs to the quote that is not
// doubled, line breaks included; anything else runs to the separator or the line's end (CR LF,
// CR or LF). A line break inside a field becomes a line feed.
class RowReader {
public:
    // Keeps only a view, so the text must outlive the reader. The line is that of start, which is
    // past 1 when lines at the top were skipped.
    RowReader(QStringView text, qsizetype start, int line) : text_(text), at_(start), line_(line) {}

    bool atEnd() const { return at_ >= text_.size(); }
    int line() const { return line_; }
    qsizetype position() const { return at_; }

    // false (with openQuoteLine) when a quote is never closed.
    bool next(char16_t separator, Row& row) {
        // The caller's row is reused, so it is emptied first. Each pass of the loop adds one
        // field, hence a row always has at least one: an empty line gives one empty field, and
        // "a," at the end of the text gives "a" and an empty one.
        row.fields.clear();
        row.line = line_;
        for (;;) {
            Field field{{}, line_};
            if (at_ < text_.size() && text_[at_] == u'"') {
                // Remembered here because line_ moves on with each break inside the quotes, while
                // the error must name the line where the quote opened.
                const int opened = line_;
                ++at_;
                for (;;) {
                    if (at_ >= text_.size()) {
                        openQuoteLine = opened;
                        return false;
                    }
                    const QChar c = text_[at_];
                    if (c == u'"') {
                        // The doubled quote is tested before the closing one; otherwise "a""b"
                        // would end after a. As it is, the field reads a"b and the second pair
                        // member is stepped over.
                        if (at_ + 1 < text_.size() && text_[at_ + 1] == u'"') {
                            field.text += u'"';
                            at_ += 2;
                            continue;
                        }
                        ++at_;
                        break;
                    }
                    if (c == u'\r' || c == u'\n') {
                        skipLineBreak();
                        field.text += u'\n';
                        continue;
                    }
                    field.text += c;
                    ++at_;
                }
            }
            // Unquoted text, or what follows a closing quote, up to the separator.
            const qsizetype begin = at_;
            // A quote met here is ordinary text, so 5" stays as written. Text after a closing
            // quote is joined to the field: "ab"c gives abc.
            while (at_ < text_.size() && text_[at_] != separator && text_[at_] != u'\r' &&
                   text_[at_] != u'\n')
                ++at_;
            field.text += text_.sliced(begin, at_ - begin);
            row.fields.push_back(std::move(field));
            if (at_ < text_.size() && text_[at_] == separator) {
                ++at_;
                continue;
            }
            skipLineBreak();
            return true;
        }
    }

    int openQuoteLine = 0;

private:
    // Expects to stand on a line break or at the end of the text, where it does nothing. CR LF is
    // taken as one break, so the line number rises by one, not two.
    void skipLineBreak() {
        if (at_ >= text_.size())
            return;
        if (text_[at_] == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n')
            ++at_;
        ++at_;
        ++line_;
    }

    QStringView text_;
    qsizetype at_;
    int line_;
};

// Skips the "#" lines at the top; one of them may name the separator ("#separator:tab").
qsizetype skipHashLines(QStringView text, int& line, char16_t& declared) {
    qsizetype at = 0;
    while (at < text.size() && text[at] == u'#') {
        qsizetype end = at;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView header = text.sliced(at + 1, end - at - 1).trimmed();
        // An unknown value leaves declared as it was; while that is 0, parseList searches for the
        // separator itself. If several lines name one, the last known value holds.
        if (header.startsWith(u"separator:"_s, Qt::CaseInsensitive)) {
            const QStringView value = header.sliced(10).trimmed();
            if (value.compare(u"tab"_s, Qt::CaseInsensitive) == 0 || value == u"\t"_s)
                declared = u'\t';
            else if (value.compare(u"comma"_s, Qt::CaseInsensitive) == 0 || value == u","_s)
                declared = u',';
            else if (value.compare(u"semicolon"_s, Qt::CaseInsensitive) == 0 || value == u";"_s)
                declared = u';';
        }
        at = end;
        if (at < text.size() && text[at] == u'\r')
            ++at;
        if (at < text.size() && text[at] == u'\n')
            ++at;
        ++line;
    }
    return at;
}

// The separator of the first rows: the first of tab, comma and semicolon that stands (outside
// quotes) in every one of them, else the one in the most rows.
char16_t findSeparator(QStringView text, qsizetype start) {
    constexpr std::array<char16_t, 3> candidates{u'\t', u',', u';'};
    std::array<int, 3> rowsWith{};
    int rows = 0;
    bool quoted = false;
    std::array<bool, 3> inRow{};
    bool rowHasText = false;
    // Only rows with some text count. Blank lines, and the line feed of a CR LF whose CR already
    // ended the row, therefore do not lower a separator's share.
    const auto endRow = [&] {
        if (rowHasText) {
            ++rows;
            for (size_t k = 0; k < candidates.size(); ++k)
                rowsWith[k] += inRow[k] ? 1 : 0;
        }
        inRow = {};
        rowHasText = false;
    };
    // Five rows with text are enough to decide. Line breaks inside quotes do not end a row here,
    // in keeping with RowReader.
    for (qsizetype i = start; i < text.size() && rows < 5; ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote stays inside; a single one closes the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                ++i;
            else if (c == u'"')
                quoted = false;
        } else if (c == u'"') {
            // Only a quote that begins a field opens one (5" is text).
            const QChar before = i > start ? text[i - 1] : QChar(u'\n');
            // The separator is not known yet, so a quote after any of the three candidates, or at
            // the start of a row, is taken to open a field.
            quoted = before == u'\n' || before == u'\r' ||
                     std::find(candidates.begin(), candidates.end(), before.unicode()) !=
                         candidates.end();
            rowHasText = true;
        } else if (c == u'\r' || c == u'\n') {
            endRow();
        } else {
            for (size_t k = 0; k < candidates.size(); ++k)
                if (c == candidates[k])
                    inRow[k] = true;
            rowHasText = true;
        }
    }
    // Counts a last row that has no line break; after a break it finds no text and adds nothing.
    endRow();
    // Presence in every row beats frequency, and the order of candidates settles ties. With the
    // rows "a,b;c" and "d,e", the comma stands in 2 of 2 and the semicolon in 1 of 2, so the comma
    // is chosen.
    for (size_t k = 0; k < candidates.size(); ++k)
        if (rows > 0 && rowsWith[k] == rows)
            return candidates[k];
    // Reached when no candidate stands in every row. max_element returns the first of equal
    // counts, so tab goes before comma and comma before semicolon; a text with none of them is
    // read as comma-separated.
    const auto most = std::max_element(rowsWith.begin(), rowsWith.end());
    return *most > 0 ? candidates[size_t(most - rowsWith.begin())] : u',';
}

// A row of separators alone, such as ",,", is blank too, so parseList passes over it instead of
// reporting an empty question.
bool isBlankRow(const Row& row) {
    return std::all_of(row.fields.begin(), row.fields.end(), [](const Field& f) {
        return std::all_of(f.text.begin(), f.text.end(),
                           [](QChar c) { return c == u' ' || c == u'\t'; });
    });
}

// Every field must match the name at its own position, in either language, so "Question,Answer" is
// a header while "question,answer,hint" is data. A single field is never a header.
bool isColumnNames(const Row& row) {
    if (row.fields.size() < 2 || row.fields.size() > JapaneseNames.size())
        return false;
    for (size_t i = 0; i < row.fields.size(); ++i) {
        const QString name = row.fields[i].text.trimmed();
        if (name != QStringView(JapaneseNames[i]) &&
            name.compare(QStringView(EnglishNames[i]), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Starts from a fresh outcome, so rows already read are dropped and a refused list carries no
// items.
ListImportOutcome refusal(ListImportStatus status, int line) {
    ListImportOutcome outcome;
    outcome.status = status;
    outcome.line = line;
    return outcome;
}

} // namespace

// Decodes the bytes, settles the separator, reads the rows into items, then tests all their text
// against the group encoding at once. The first fault ends the work with a refusal. Blank rows and
// the header use up none of room.
ListImportOutcome parseList(QByteArrayView bytes, int room) {
    const Decoded decoded = decode(bytes);
    if (decoded.badLine > 0)
        return refusal(ListImportStatus::InvalidText, decoded.badLine);
    const QStringView text = decoded.text;

    int line = 1;
    char16_t declared = 0;
    const qsizetype start = skipHashLines(text, line, declared);
    const char16_t separator = declared ? declared : findSeparator(text, start);

    ListImportOutcome outcome;
    outcome.encoding = decoded.encoding;
    outcome.separator = separator;
    // Where each question, answer and note begins, to name the line of a character that a group
    // file cannot hold once all of them are encoded in one go.
    QString fields;
    std::vector<qsizetype> fieldStarts;
    std::vector<int> fieldLines;
    RowReader reader(text, start, line);
    Row row;
    bool firstRow = true;
    while (!reader.atEnd()) {
        if (!reader.next(separator, row))
            return refusal(ListImportStatus::OpenQuote, reader.openQuoteLine);
        if (isBlankRow(row))
            continue;
        const bool header = firstRow && isColumnNames(row);
        // Cleared only after the blank-row test, so empty lines may stand above the column names.
        // A second row of names further down is read as data.
        firstRow = false;
        if (header)
            continue;
        // Short rows are filled up with empty fields so that indices 0 to 3 exist; the max keeps
        // longer rows from being cut.
        row.fields.resize(std::max<size_t>(row.fields.size(), 4));
        const TypedItem typed{row.fields[0].text, row.fields[1].text, row.fields[2].text,
                              row.fields[3].text};
        switch (firstBlankField(typed)) {
        case BlankField::Question:
            return refusal(ListImportStatus::EmptyQuestion, row.line);
        case BlankField::Answer:
            return refusal(ListImportStatus::EmptyAnswer, row.line);
        case BlankField::None:
            break;
        }
        // Tested before the item is added: with room for 2, the third item row is refused and its
        // line named. Because of the order of the tests, a row without a question or answer is
        // reported as such even when the table is full.
        if (int(outcome.items.size()) >= room)
            return refusal(ListImportStatus::TableFull, row.line);
        Item item = newItemFromTyped(typed, TypedCleaning::TrimSpacesOnly);
        // Relies on question, answer and note being consecutive Column values in the order of the
        // row's first three fields.
        for (int c = 0; c < 3; ++c) {
            const QString& value = item.field(Column(int(Column::Question) + c));
            fieldStarts.push_back(fields.size());
            // Trimming takes spaces only, never a line break, so the field keeps its first line.
            fieldLines.push_back(row.fields[size_t(c)].line);
            fields += value;
            // The line feed keeps fields apart and makes even an empty one take a position, so
            // fieldStarts rises strictly, as the binary search below needs.
            fields += u'\n';
        }
        outcome.items.push_back(std::move(item));
    }

    // The group file's own encoder decides, so that an import never holds what a save refuses.
    const EncodeResult encoded = Cp932::encode(fields);
    if (!encoded.ok) {
        // Finds the first field that starts beyond the error; the one before it holds the
        // character. With "ab" and "c" the starts are 0 and 3, so an error at index 3 belongs to
        // the second field.
        const auto after =
            std::upper_bound(fieldStarts.begin(), fieldStarts.end(), encoded.errorIndex);
        const size_t field = size_t(std::max<qsizetype>(0, after - fieldStarts.begin() - 1));
        const qsizetype begin = field < fieldStarts.size() ? fieldStarts[field] : 0;
        ListImportOutcome bad =
            refusal(ListImportStatus::Unencodable,
                    (field < fieldLines.size() ? fieldLines[field] : 1) +
                        int(std::count(fields.begin() + begin, fields.begin() + encoded.errorIndex,
                                       u'\n')));
        bad.character = encoded.badCharacter;
        return bad;
    }
    return outcome;
}

// Reads the whole file into memory under the size limit and passes it to parseList. Every way out
// after a successful open closes the descriptor first.
ListImportOutcome readListFile(const QString& path, int room) {
    const auto cannotOpen = [](int error) {
        ListImportOutcome outcome = refusal(ListImportStatus::CannotOpen, 0);
        outcome.detail = QString::fromLocal8Bit(std::strerror(error));
        return outcome;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return cannotOpen(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may itself change errno.
        const int error = errno;
        ::close(fd);
        return cannotOpen(error);
    }
    // Turns away a file that is too large before any memory is reserved for it. A file of exactly
    // the limit is accepted.
    if (st.st_size > MaxGroupFileBytes) {
        ::close(fd);
        return refusal(ListImportStatus::TooLarge, 0);
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal has failed for no lasting reason and is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return cannotOpen(error);
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
        // The size from fstat is not enough, since the file may grow while it is read. Checking
        // after each block keeps the excess to one buffer.
        if (bytes.size() > MaxGroupFileBytes) {
            ::close(fd);
            return refusal(ListImportStatus::TooLarge, 0);
        }
    }
    ::close(fd);
    return parseList(bytes, room);
}

ListFormat listFormatFor(const QString& path) {
    return path.endsWith(u".tsv"_s, Qt::CaseInsensitive) ||
                   path.endsWith(u".txt"_s, Qt::CaseInsensitive)
               ? ListFormat::Tsv
               : ListFormat::Csv;
}

QByteArray formatList(const std::vector<Item>& items, ListFormat format) {
    const QChar separator = format == ListFormat::Tsv ? u'\t' : u',';
    QString text;
    // Only an estimate to save reallocations; longer items make the string grow as usual.
    text.reserve(qsizetype(items.size()) * 48 + 64);
    // Writes one value, quoted only if it needs to be: say "hi" becomes "say ""hi""". The quotes
    // are doubled in a copy, so the item is left as it is.
    const auto put = [&](const QString& value) {
        const bool quoted = value.contains(separator) || value.contains(u'"') ||
                            value.contains(u'\n') || value.contains(u'\r');
        if (!quoted) {
            text += value;
            return;
        }
        text += u'"';
        text += QString(value).replace(u'"', u"\"\""_s);
        text += u'"';
    };
    // isColumnNames recognises this row, so a list written here can be read again without its
    // header becoming an item.
    for (size_t i = 0; i < JapaneseNames.size(); ++i) {
        if (i > 0)
            text += separator;
        text += QStringView(JapaneseNames[i]);
    }
    text += u"\r\n"_s;
    for (const Item& item : items) {
        put(item.question);
        // The order must match JapaneseNames, or values would stand under the wrong heading. The
        // separator goes before each of these values, so no row ends with a spare one.
        for (const QString* value : {&item.answer, &item.note, &item.importance, &item.timesAsked,
                                     &item.timesCorrect, &item.correctRate, &item.averageTime}) {
            text += separator;
            put(*value);
        }
        text += u"\r\n"_s;
    }
    // The mark lets decode settle on UTF-8 at once when the list is read back.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

ListWriteOutcome writeListFile(const std::vector<Item>& items, const QString& path) {
    const AtomicWriteResult written = writeAtomically(path, formatList(items, listFormatFor(path)));
    if (written.ok())
        return {};
    // The reason is filled in only for a System fault; for others the caller has the fault value
    // alone to go by.
    return {false, written.error,
            written.error == AtomicWriteError::System ? written.systemReason() : QString()};
}

} // namespace tavrik
