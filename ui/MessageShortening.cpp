/*
 * Finds the quoted range of a message, measures 30 characters inwards from either end, and
 * rebuilds the message around what is kept. One scan runs forwards and one backwards; both give
 * positions in UTF-16 units, and comparing the two decides whether a middle is left out. Blanking
 * comes last and works on a copy, so the caller's message stays as it was.
 */
#include "MessageShortening.h"

#include <QStringView>

#include <algorithm>

namespace {
constexpr qsizetype keptAtEachEnd = 30;
constexpr char16_t ellipsis = u'\u2026';

bool isBreakOrTab(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

// The bound is tested first, so a lone high surrogate at the very end counts as one unit.
bool isSurrogatePairAt(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

char32_t codePointAt(QStringView text, qsizetype i)
{
    return isSurrogatePairAt(text, i) ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
}

bool isMarkAt(QStringView text, qsizetype i)
{
    switch (QChar::category(codePointAt(text, i))) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// A character here is a code point with the combining marks that follow it,
// so a cut never splits a surrogate pair or takes an accent from its letter.

// The end of the first `count` characters of `text`.
qsizetype afterFirst(QStringView text, qsizetype count)
{
    qsizetype i = 0;
    for (; count > 0 && i < text.size(); --count) {
        do
            i += isSurrogatePairAt(text, i) ? 2 : 1;
        while (i < text.size() && isMarkAt(text, i));
    }
    return i;
}

// The start of the last `count` characters of `text`.
qsizetype startOfLast(QStringView text, qsizetype count)
{
    qsizetype i = text.size();
    for (; count > 0 && i > 0; --count) {
        // Steps back over marks until it lands on their base: "e" followed by U+0301 takes two
        // steps but counts as one character.
        do
            i -= (i >= 2 && isSurrogatePairAt(text, i - 2)) ? 2 : 1;
        while (i > 0 && isMarkAt(text, i));
    }
    return i;
}

void blankBreaksAndTabs(QString &text)
{
    for (QChar &c : text) {
        if (isBreakOrTab(c))
            c = u' ';
    }
}
} // namespace

QString shortenQuotedText(const QString &message)
{
    qsizetype begin = message.indexOf(u'"');
    qsizetype end = message.lastIndexOf(u'"');
    // A single quote gives end == begin and is treated like none.
    if (begin < 0 || end <= begin) {
        begin = 0;
        end = message.size();
    } else {
        ++begin;
    }
    const QStringView quoted = QStringView(message).sliced(begin, end - begin);

    const qsizetype headEnd = afterFirst(quoted, keptAtEachEnd);
    const qsizetype tailStart = startOfLast(quoted, keptAtEachEnd);
    QString shown;
    // With 61 characters the head ends after 30 and the tail starts after 31, so one gives way to
    // the ellipsis; with 60 the positions meet and nothing is cut.
    if (headEnd < tailStart) {
        shown.reserve(headEnd + 1 + quoted.size() - tailStart);
        shown += quoted.first(headEnd);
        shown += QChar(ellipsis);
        shown += quoted.sliced(tailStart);
    } else if (std::any_of(quoted.begin(), quoted.end(), isBreakOrTab)) {
        shown = quoted.toString();
    } else {
        return message;
    }
    blankBreaksAndTabs(shown);
    return message.first(begin) + shown + message.sliced(end);
}
