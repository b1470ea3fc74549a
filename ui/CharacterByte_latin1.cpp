/*
 * Gives ASCII, ¾ and ¿ their single Latin-1 byte, and everything else '?'.
 */
#include "KeyMapping.h"

char characterByte(char32_t character)
{
    if (character < 0x80)
        return static_cast<char>(character);
    if (character == U'\u00BE' || character == U'\u00BF')
        return static_cast<char>(static_cast<unsigned char>(character));
    return '?';
}
