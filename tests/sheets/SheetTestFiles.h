#pragma once

// What the workbook tests share: archives made part by part with the zip
// library, and LibreOffice's own conversion of a written workbook.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <vector>
#include <zip.h>

struct ZipPart {
    const char *name;
    QByteArray content;
};

// An archive of the given parts, as a hostile or hand-made workbook.
inline void writeZip(const QString &path, const std::vector<ZipPart> &parts)
{
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const ZipPart &part : parts) {
        zip_source_t *source = zip_source_buffer(archive, part.content.constData(), std::size_t(part.content.size()), 0);
        QVERIFY(zip_file_add(archive, part.name, source, 0) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);
}

// The bytes of such an archive, for a row of a table.
inline QByteArray zipped(const std::vector<ZipPart> &parts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("made.zip");
    writeZip(path, parts);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// LibreOffice's program, or empty with `why` saying why the test skips.
inline QString libreOffice(QString &why)
{
#ifdef Q_OS_WIN
    // Built here, the Windows tests run under Wine, which cannot start the
    // machine's LibreOffice (a Linux program); the Linux build's tests do.
    why = "LibreOffice is not started from the Windows build; the Linux build's test runs it";
    return {};
#else
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        why = "LibreOffice (soffice) is not installed: tools/packages.d/sheets.txt installs it";
    return soffice;
#endif
}

// Converts `file` with LibreOffice to `filter` (what --convert-to takes)
// into `folder`, with a profile and a home of its own under `scratch`, so
// that a LibreOffice already running does not take the conversion. The test
// fails when it does not end well; the converted file's name is then
// <folder>/<file's base name>.<extension>.
// Several files are converted by one start of LibreOffice.
inline void convertWithLibreOffice(const QString &soffice, const QStringList &files, const QString &filter,
                                   const QString &folder, const QTemporaryDir &scratch, QByteArray *errors = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", scratch.filePath("home"));
    process.setProcessEnvironment(environment);
    process.start(soffice, QStringList{"-env:UserInstallation=file://" + scratch.filePath("profile"), "--headless",
                                       "--convert-to", filter, "--outdir", folder}
                               + files);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    if (errors)
        *errors = process.readAllStandardError();
}

inline void convertWithLibreOffice(const QString &soffice, const QString &file, const QString &filter,
                                   const QString &folder, const QTemporaryDir &scratch, QByteArray *errors = nullptr)
{
    convertWithLibreOffice(soffice, QStringList{file}, filter, folder, scratch, errors);
}

// The system's Python 3 where it can import `modules` ("openpyxl,
// xlsxwriter"), or empty.
inline QString pythonWith(const QString &modules)
{
    for (const QString &candidate : {QString("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (candidate.isEmpty())
            continue;
        QProcess probe;
        probe.start(candidate, {"-c", "import " + modules});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}
