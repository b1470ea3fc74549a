#include "ComputedField.h"

#include "FormControls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace ComputedField {

QString toolTip()
{
    return QStringLiteral("Ctrl+C copie le résultat");
}

QString accessibleDescription()
{
    return QStringLiteral("résultat calculé");
}

void mark(FormControls &controls, Field computed)
{
    for (Field field : allFields) {
        QLineEdit &edit = controls.edit(field);
        const bool isComputed = field == computed;
        edit.setToolTip(isComputed ? toolTip() : QString());
        // Qt tells assistive tools of every write, even of the same text.
        const QString description = isComputed ? accessibleDescription() : QString();
        if (edit.accessibleDescription() != description)
            edit.setAccessibleDescription(description);
    }
}

bool copyKeyCopiesResult(const QObject *receiver, const QKeyEvent &event)
{
    if (!event.matches(QKeySequence::Copy))
        return false;
    const auto *edit = qobject_cast<const QLineEdit *>(receiver);
    return !edit || !edit->hasSelectedText();
}

void copyResult(FormControls &controls, Field computed)
{
    // The field's own text, not a number formatted anew: a locale would
    // write a negative value with U+2212 where the field has '-'.
    const QString text = controls.edit(computed).text();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace ComputedField
