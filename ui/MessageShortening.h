#pragma once

#include <QString>

// What the error box shows of an error's message. The quoted part (from the
// first to the last double quote; the whole message when it quotes nothing)
// is shown on one line: line breaks and tabs become blanks, and when it holds
// more than 60 characters only its first and last 30 are kept around "…", so
// that both ends of a pasted text stay visible. A message without line
// breaks, tabs or a long quoted part comes back unchanged.
//
// Only both ends of the quoted part are read, so this takes the same time for
// a pasted column of any size.
QString shortenQuotedText(const QString &message);
