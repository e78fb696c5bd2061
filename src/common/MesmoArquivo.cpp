/*
 * Compares the device and inode that stat reports for each name, encoded as local file names.
 */
#include "MesmoArquivo.h"

#include <QFile>

#include <sys/stat.h>

bool MesmoArquivo(const QString& um, const QString& outro)
{
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(um).constData(), &a) == 0 && ::stat(QFile::encodeName(outro).constData(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
