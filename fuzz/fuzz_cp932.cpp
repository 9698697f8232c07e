// SPDX-License-Identifier: GPL-3.0-or-later
// The codec: the tables against iconv on any bytes and on any text, and the round trip.

#include "FuzzSupport.h"
#include "storage/Cp932.h"
#include "storage/IconvCp932.h"

#include <cstring>

using namespace tavrik;

namespace {

bool same(const DecodeResult& a, const DecodeResult& b) {
    return a.ok == b.ok && a.errorOffset == b.errorOffset && a.text == b.text;
}

bool same(const EncodeResult& a, const EncodeResult& b) {
    return a.ok == b.ok && a.errorIndex == b.errorIndex && a.bytes == b.bytes &&
           a.badCharacter == b.badCharacter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As bytes read from a file.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodeResult decoded = Cp932::decode(bytes);
    FUZZ_CHECK(same(decoded, IconvCp932::decode(bytes)));

    // What was read is written back the same way iconv would, and reads back unchanged; the
    // bytes may differ from the input only where a character has more than one code.
    const EncodeResult encoded = Cp932::encode(decoded.text);
    FUZZ_CHECK(same(encoded, IconvCp932::encode(decoded.text)));
    FUZZ_CHECK(encoded.ok);
    const DecodeResult again = Cp932::decode(encoded.bytes);
    FUZZ_CHECK(again.ok && again.text == decoded.text);
    FUZZ_CHECK(Cp932::encode(again.text).bytes == encoded.bytes);

    // As text typed by the user: any UTF-16, look-alikes and characters CP932 lacks included.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(static_cast<void*>(text.data()), data, size / 2 * 2);
    const EncodeResult typed = Cp932::encode(text);
    FUZZ_CHECK(same(typed, IconvCp932::encode(text)));
    if (typed.ok) {
        const DecodeResult read = Cp932::decode(typed.bytes);
        FUZZ_CHECK(read.ok && Cp932::encode(read.text).bytes == typed.bytes);
    } else {
        FUZZ_CHECK(typed.errorIndex >= 0 && typed.errorIndex < text.size() &&
                   typed.bytes.isEmpty());
    }
    return 0;
}
