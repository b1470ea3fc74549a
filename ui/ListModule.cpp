#include "ListModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
QString &chosenFolder()
{
    static QString folder;
    return folder;
}

const TempolixLists *loaded = nullptr;
} // namespace

QString listModuleFileName()
{
    return QStringLiteral(TEMPOLIX_LISTS_MODULE);
}

QString listModuleFolder()
{
    const QString &folder = chosenFolder();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setListModuleFolder(const QString &folder)
{
    chosenFolder() = folder;
    loaded = nullptr;
}

const TempolixLists *loadListModule(QString &error)
{
    if (loaded)
        return loaded;
    const QString path = QDir(listModuleFolder()).filePath(listModuleFileName());
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("le module des listes est absent (%1) ; réinstallez tempolix").arg(shown);
        return nullptr;
    }
    // A path with its folder: the library is looked for nowhere else. Every
    // symbol bound now, so that a module missing one fails here, not in
    // the middle of a list.
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        // The system's reason names the file already.
        error = QStringLiteral("le module des listes ne se charge pas : %1").arg(library.errorString());
        return nullptr;
    }
    const auto entry = reinterpret_cast<TempolixListsEntry>(library.resolve(tempolixListsEntry));
    const TempolixLists *table = entry ? entry() : nullptr;
    if (!table) {
        error = QStringLiteral("%1 n'est pas le module des listes de tempolix").arg(shown);
        library.unload();
        return nullptr;
    }
    if (table->version != tempolixListsVersion) {
        error = QStringLiteral("le module des listes (%1) est d'une autre version (%2, celle-ci attend %3) ; "
                               "réinstallez tempolix")
                    .arg(shown)
                    .arg(table->version)
                    .arg(tempolixListsVersion);
        library.unload();
        return nullptr;
    }
    // The QLibrary object may go: the module stays loaded until the end.
    loaded = table;
    return loaded;
}
