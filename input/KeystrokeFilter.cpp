/*
 * Filters typed characters: one that isAdmittedCharacter refuses is overwritten with '\0' in the
 * caller's variable.
 */
#include "KeystrokeFilter.h"

#include "TForm1.h"

bool isAdmittedCharacter(unsigned char c)
{
    switch (c) {
    case 8:   // Backspace
    case 9:   // Tab
    case 13:  // Enter
    case 15:
    case 16:
    case 17:
    case 20:
    case '.':
    case ':':
    case 'n':
    case 190: // '¾' and '¿' in Latin-1
    case 191:
        return true;
    default:
        // The second range spans codes 35 to 40, so ')' is refused.
        return (c >= '0' && c <= '9') || (c >= '#' && c <= '(');
    }
}

void TForm1::FormKeyPress(char &Key)
{
    if (!isAdmittedCharacter(static_cast<unsigned char>(Key)))
        Key = '\0';
}
