// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/GroupFile.h"

#include "model/ValueRules.h"
#include "storage/AtomicFile.h"
#include "storage/Cp932.h"
#include "storage/FileName.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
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

// Asks for large pages over the whole pages of a buffer about to be filled: a full group's
// items are megabytes of fresh memory, and taking them a small page at a time costs more than
// reading the file. Only advice: where it is not taken, nothing changes.
void adviseLargePages(void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
    // The advice is by whole small pages; the system then takes a large page wherever one
    // fits within them.
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + page - 1) & ~(page - 1);
    if (bytes >= (size_t(2) << 20))
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// Lines and fields are short: a plain loop beats a library call per search.
qsizetype findChar(QStringView v, char16_t c, qsizetype from = 0) {
    const char16_t* d = v.utf16();
    for (qsizetype i = from; i < v.size(); ++i)
        if (d[i] == c)
            return i;
    return -1;
}

// sanitizeField in place: drops the tabs, then trims the spaces; returns what is kept. A line
// the decoder saw no tab in skips the search for one.
QStringView sanitizeInPlace(char16_t* text, qsizetype size, bool mayHoldTabs = true) {
    // Fields are short: a plain loop beats a library call to find the first tab.
    qsizetype kept = mayHoldTabs ? 0 : size;
    while (kept < size && text[kept] != u'\t')
        ++kept;
    for (qsizetype i = kept + 1; i < size; ++i)
        if (text[i] != u'\t')
            text[kept++] = text[i];
    qsizetype begin = 0;
    while (begin < kept && text[begin] == u' ')
        ++begin;
    while (kept > begin && text[kept - 1] == u' ')
        --kept;
    return QStringView(text + begin, kept - begin);
}

// The "Q:" / "A:" line: longer than the tag, starting with it, and not blank after sanitizing
// (a blank question could never be saved again).
bool taggedText(char16_t* line, qsizetype size, bool mayHoldTabs, char16_t tag, QStringView& out) {
    if (size <= 2 || line[0] != tag || line[1] != u':')
        return false;
    out = sanitizeInPlace(line + 2, size - 2, mayHoldTabs);
    return !out.isEmpty();
}

// A field's own string, of its exact size; an empty one allocates nothing.
QString fieldText(QStringView text) {
    return text.isEmpty() ? QString() : text.toString();
}

// Hands out the lines of a file read a piece at a time, so a large group is never held whole in
// memory. A line ends at CR LF or at a lone CR; a lone LF is part of the line. Neither byte is
// ever part of a two-byte character, so the lines are split before they are decoded.
class LineReader {
public:
    explicit LineReader(QFile& file) : file_(file), buffer_(64 * 1024) {}

    struct Line {
        qsizetype units = 0; // decoded
        bool ok = true;      // false: the line holds bytes that are not CP932
        bool mayHoldTabs = false;
    };

    // The next line, without its line end, decoded into out (which grows to fit); false at the
    // end of the file or on a failure (failed() tells which). Lines are found and decoded in the
    // same pass over the bytes.
    bool next(const Cp932::Decoder& decoder, std::vector<char16_t>& out, Line& line) {
        for (;;) {
            const char* const begin = buffer_.data() + begin_;
            const qsizetype available = end_ - begin_;
            // Never more units than bytes.
            if (out.size() < size_t(available))
                out.resize(std::max(out.size() * 2, size_t(available)));
            bool tabs = false;
            const Cp932::Run run = decoder.decodeLine(begin, available, out.data(), tabs);
            qsizetype lineEnd = run.consumed; // at the CR, or at the end of what is read
            if (!run.ok) {
                // Bytes that are not CP932 count only once their line is whole (the rest of a
                // character may be still unread).
                const auto* cr = static_cast<const char*>(
                    std::memchr(begin + run.consumed, '\r', size_t(available - run.consumed)));
                lineEnd = cr ? cr - begin : available;
            }
            // A CR at the end of what is read may be followed by the LF of its CR LF.
            if (lineEnd < available && (lineEnd + 1 < available || atEnd_)) {
                begin_ += lineEnd + 1;
                if (begin_ < end_ && buffer_[size_t(begin_)] == '\n')
                    ++begin_;
                line = {run.units, run.ok, tabs};
                return true;
            }
            if (atEnd_) {
                if (available == 0)
                    return false;
                begin_ = end_;
                line = {run.units, run.ok, tabs};
                return true;
            }
            if (!fill())
                return false;
        }
    }

    bool failed() const { return !error_.isEmpty() || tooLarge_; }
    bool tooLarge() const { return tooLarge_; }
    const QString& error() const { return error_; }

private:
    bool fill() {
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, size_t(end_ - begin_));
            end_ -= begin_;
            begin_ = 0;
        }
        if (end_ == qsizetype(buffer_.size())) {
            // A line longer than the buffer: room for all that the file still holds at once,
            // so that a line of millions of characters is not copied and decoded again at
            // each doubling.
            const qint64 left = std::clamp<qint64>(file_.size() - total_, 0, MaxGroupFileBytes);
            buffer_.resize(size_t(std::max<qint64>(qint64(buffer_.size()) * 2, end_ + left + 1)));
        }
        const qint64 got = file_.read(buffer_.data() + end_, qint64(buffer_.size()) - end_);
        if (got < 0) {
            error_ = file_.errorString();
            return false;
        }
        total_ += got;
        // A file still growing is read only up to the limit.
        if (total_ > MaxGroupFileBytes) {
            tooLarge_ = true;
            return false;
        }
        atEnd_ = got == 0;
        end_ += qsizetype(got);
        return true;
    }

    QFile& file_;
    std::vector<char> buffer_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
    qint64 total_ = 0;
    bool atEnd_ = false;
    bool tooLarge_ = false;
    QString error_;
};

// Reads the records line by line, decoding each line on its own. A line holding bytes that
// are not CP932 is a read error once the reading gets there. A record is counted against the
// room only when it is complete, so a file that ends inside a record is read like any other.
ParsedGroup parseGroup(LineReader& lines, qint64 fileSize, int room) {
    ParsedGroup p;
    // At least twenty bytes an item, so this seldom reserves much more than needed.
    p.items.reserve(size_t(std::min<qint64>(room, fileSize / 20 + 1)));
    adviseLargePages(p.items.data(), p.items.capacity() * sizeof(Item));
    // The line being read, decoded (never more units than bytes).
    std::vector<char16_t> decoded(1024);
    int lineNumber = 0;
    int counter = -2;
    int recordLine = 0; // where the record being read began
    const Cp932::Decoder decoder;
    // The fields of the record being read, moved into a new item once it is whole.
    QString questionText;
    QString answerText;
    QString noteText;
    QString importance;

    LineReader::Line run;
    while (lines.next(decoder, decoded, run)) {
        // The three header lines may hold anything, bytes of another encoding included.
        if (counter <= 0) {
            ++lineNumber;
            ++counter;
            continue;
        }
        char16_t* const lineUnits = decoded.data();
        ++lineNumber;
        if (!run.ok) {
            p.outcome =
                failure(GroupReadStatus::ReadError, lineNumber, GroupReadError::InvalidBytes);
            return p;
        }
        const QStringView line(lineUnits, run.units);

        switch (counter) {
        case 1: {
            QStringView text;
            if (!taggedText(lineUnits, run.units, run.mayHoldTabs, u'Q', text)) {
                p.outcome = failure(GroupReadStatus::FormatError, lineNumber);
                return p;
            }
            questionText = fieldText(text);
            recordLine = lineNumber;
            break;
        }
        case 2: {
            QStringView text;
            if (!taggedText(lineUnits, run.units, run.mayHoldTabs, u'A', text)) {
                p.outcome = failure(GroupReadStatus::FormatError, lineNumber);
                return p;
            }
            answerText = fieldText(text);
            break;
        }
        case 3:
            noteText = fieldText(sanitizeInPlace(lineUnits, run.units, run.mayHoldTabs));
            break;
        case 4:
            importance = numberTextOf(line);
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
            // The record is whole now; it is kept only if the table has room for it.
            if (int(p.items.size()) >= room) {
                p.outcome =
                    failure(GroupReadStatus::ReadError, recordLine, GroupReadError::TableFull);
                return p;
            }
            p.items.push_back(
                Item{std::move(questionText), std::move(answerText), std::move(noteText),
                     std::move(importance), wholeNumberText(*asked), wholeNumberText(*correct),
                     derivedCorrectRate(*asked, *correct), numberTextOf(rest.sliced(p2 + 1))});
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

    if (lines.failed()) {
        p.outcome =
            lines.tooLarge()
                ? failure(GroupReadStatus::ReadError, 0, GroupReadError::TooLarge)
                : failure(GroupReadStatus::ReadError, 0, GroupReadError::CannotOpen, lines.error());
        return p;
    }
    // The end of the file; a record cut short was never added.
    p.outcome.status = p.items.empty() ? GroupReadStatus::Empty : GroupReadStatus::Read;
    p.outcome.itemsRead = int(p.items.size());
    return p;
}

ParsedGroup readGroup(const QString& path, int room) {
    ParsedGroup p;
    // Opened without waiting, so a pipe put in the file's place since the check cannot hang
    // the open; what was opened is then checked once more.
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    LineReader lines(file);
    return parseGroup(lines, st.st_size, room);
}

GroupReadOutcome checkPath(const QString& path) {
    if (!hasGroupFileName(path))
        return failure(GroupReadStatus::NotTxt, 0);
    if (!groupFileExists(path))
        return failure(GroupReadStatus::Missing, 0);
    return {};
}

// The file's text, encoded as it is laid out, into one buffer of bytes made once: no copy of
// the whole text in between. size() counts the text's units, so positions in the text still
// say where an item, a field or a character stands. The first character that cannot be
// written is noted, and nothing after it is encoded.
class EncodedText {
public:
    explicit EncodedText(qsizetype units) : bytes_(units * 2, Qt::Uninitialized) {}
    void reserve(qsizetype moreUnits) {
        if (written_ + moreUnits * 2 > bytes_.size())
            bytes_.resize(std::max(bytes_.size() * 2, written_ + moreUnits * 2));
    }
    void put(QStringView v) {
        if (!v.isEmpty() && !failed()) { // an empty view may have no data at all
            reserve(v.size());
            qsizetype bad = -1;
            const qsizetype n = encoder_.encode(v, bytes_.data() + written_, bad);
            if (n < 0) {
                errorIndex_ = units_ + bad;
                badCharacter_ = Cp932::characterAt(v, bad);
            } else {
                written_ += n;
            }
        }
        units_ += v.size();
    }
    qsizetype size() const { return units_; }
    bool failed() const { return errorIndex_ >= 0; }
    EncodeResult result() && {
        EncodeResult r;
        if (failed()) {
            r.ok = false;
            r.errorIndex = errorIndex_;
            r.badCharacter = std::move(badCharacter_);
            return r;
        }
        bytes_.truncate(written_);
        r.bytes = std::move(bytes_);
        return r;
    }

private:
    Cp932::Encoder encoder_;
    QByteArray bytes_;
    qsizetype written_ = 0;
    qsizetype units_ = 0;
    qsizetype errorIndex_ = -1;
    QString badCharacter_;
};

struct FieldScan {
    qsizetype carriageReturn = -1; // where the first one stands
    bool blank = true;             // nothing but spaces and tabs
};

FieldScan scanField(QStringView v) {
    FieldScan scan;
    // Qt's search runs many units at a time; the blank test mostly stops at the first unit.
    scan.carriageReturn = v.indexOf(u'\r');
    scan.blank = std::all_of(v.begin(), v.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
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
    struct stat st {};
    return ::stat(fileNameBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

WholeGroup readWholeGroup(const QString& path) {
    if (GroupReadOutcome refused = checkPath(path); refused.status != GroupReadStatus::Read)
        return {std::move(refused), {}};
    ParsedGroup p = readGroup(path, ItemTable::MaxItems);
    if (p.outcome.status != GroupReadStatus::Read)
        p.items.clear();
    return {std::move(p.outcome), std::move(p.items)};
}

GroupReadOutcome takeWholeGroup(ItemTable& table, WholeGroup group) {
    switch (group.outcome.status) {
    case GroupReadStatus::Read:
    case GroupReadStatus::Empty:
        table.replaceAll(std::move(group.items));
        break;
    case GroupReadStatus::NotTxt:
    case GroupReadStatus::Missing:
        break;
    case GroupReadStatus::FormatError:
    case GroupReadStatus::ReadError:
        // A failed open leaves no partial group behind, which a later save could write over
        // the file.
        table.clear();
        break;
    }
    return group.outcome;
}

GroupReadOutcome openGroupFile(ItemTable& table, const QString& path) {
    return takeWholeGroup(table, readWholeGroup(path));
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

GroupEncoding encodeGroupFile(const std::vector<Item>& items) {
    GroupEncoding result;
    GroupWriteOutcome& outcome = result.outcome;

    // The whole text is laid out and encoded in one buffer, made once at its full size: a group
    // of 32,767 items, or of long fields, is written at once.
    qsizetype total = HeaderLine1.size() + HeaderLine2.size() + 6;
    for (const Item& item : items)
        total += item.question.size() + item.answer.size() + item.note.size() +
                 item.importance.size() + item.timesAsked.size() + item.timesCorrect.size() +
                 item.averageTime.size() + 20;
    EncodedText text(total);
    text.put(HeaderLine1);
    text.put(u"\r\n");
    text.put(HeaderLine2);
    text.put(u"\r\n\r\n");

    // Where each item's lines begin, to name the item holding a character that cannot be written.
    std::vector<qsizetype> starts;
    starts.reserve(items.size());
    // The first line fault the scan meets. A character that cannot be encoded further up (in an
    // earlier item, an earlier field, or earlier in the same field) is named in its place, so
    // the user always hears of the first item at fault.
    std::optional<GroupWriteOutcome> lineFault;
    qsizetype lineFaultIndex = 0; // where it stands in the text
    // A character that cannot be written ends the scan too: any line fault after it comes later.
    for (size_t i = 0; i < items.size() && !lineFault && !text.failed(); ++i) {
        const Item& item = items[i];
        // The question's text follows "Q:", the answer's "\r\nA:", the note's "\r\n".
        const qsizetype questionStart = text.size() + 2;
        const qsizetype answerStart = questionStart + item.question.size() + 4;
        const qsizetype fieldStarts[] = {questionStart, answerStart,
                                         answerStart + item.answer.size() + 2};
        for (Column c : {Column::Question, Column::Answer, Column::Note}) {
            const FieldScan scan = scanField(item.field(c));
            const qsizetype fieldStart = fieldStarts[int(c) - int(Column::Question)];
            GroupWriteOutcome fault;
            fault.itemNumber = int(i) + 1;
            fault.column = c;
            // A carriage return would end the line early and the file would no longer read back.
            if (scan.carriageReturn >= 0) {
                fault.status = GroupWriteStatus::Unencodable;
                fault.character = u"\r"_s;
                lineFault = fault;
                lineFaultIndex = fieldStart + scan.carriageReturn;
                break;
            }
            // Nor would a question or answer that reads back empty.
            if (scan.blank && c != Column::Note) {
                fault.status = GroupWriteStatus::EmptyField;
                lineFault = fault;
                lineFaultIndex = fieldStart;
                break;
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

    // All of it is encoded before anything is written, so a refusal changes nothing.
    EncodeResult encoded = std::move(text).result();
    if (lineFault && (encoded.ok || encoded.errorIndex > lineFaultIndex)) {
        outcome = *lineFault;
        return result;
    }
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
        return result;
    }
    result.bytes = std::move(encoded.bytes);
    return result;
}

GroupWriteOutcome writeGroupFile(const ItemTable& table, const QString& path) {
    // Encoded whole before the disk is touched, so a refusal changes nothing.
    GroupEncoding encoded = encodeGroupFile(table.items());
    GroupWriteOutcome& outcome = encoded.outcome;
    if (outcome.status != GroupWriteStatus::Written)
        return outcome;
    // Written beside the old file and renamed over it, so a failure leaves the old file whole.
    const AtomicWriteResult written = writeAtomically(path, encoded.bytes);
    outcome.fault = written.error;
    switch (written.error) {
    case AtomicWriteError::None:
        break;
    case AtomicWriteError::NotRegularFile:
    case AtomicWriteError::ForeignLink:
        outcome.status = GroupWriteStatus::IoError;
        break;
    case AtomicWriteError::System:
        outcome.status = GroupWriteStatus::IoError;
        outcome.reason = written.systemReason();
        break;
    case AtomicWriteError::NotConfirmed:
        outcome.status = GroupWriteStatus::Unconfirmed;
        outcome.reason = written.systemReason();
        break;
    }
    return outcome;
}

} // namespace tavrik
