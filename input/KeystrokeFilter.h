#pragma once

// The characters that the window lets through to its controls: the digits,
// '.', ':', Backspace, Tab, Enter, a few other control characters, '#' to
// '(', 'n', and the bytes 190 and 191 ('¾' and '¿' in Latin-1).
bool isAdmittedCharacter(unsigned char c);
