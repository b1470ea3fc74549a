#include "KeyMapping.h"

#include <windows.h>

char characterByte(char32_t character)
{
    if (character < 0x80)
        return static_cast<char>(character);
    // Under UTF-8 as the code page every other character takes more than one
    // byte: none has a one-byte form.
    if (::GetACP() == CP_UTF8)
        return '?';
    wchar_t wide[2];
    int length = 1;
    if (character > 0xFFFF) {
        const char32_t offset = character - 0x10000;
        wide[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
        wide[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        length = 2;
    } else {
        wide[0] = static_cast<wchar_t>(character);
    }
    // Only the character's own form: no "best fit", which would turn a
    // full-width '１' into an admitted '1'. A code page of two-byte
    // characters gives more than one byte: no one-byte form.
    char bytes[8];
    BOOL defaulted = FALSE;
    const int count =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, bytes, sizeof bytes, nullptr, &defaulted);
    return count == 1 && !defaulted ? bytes[0] : '?';
}
