/*
 * Writes test input files into a temporary folder owned by the object and deleted with it: Write
 * joins the lines with CR LF, encodes them through Cp1252::Encode and adds a final break unless
 * told not to, while WriteBytes writes raw bytes.
 */
#pragma once

#include "Cp1252.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Bid files written into a temporary folder, Windows-1252 with CR LF.
class BidFiles {
public:
    QString Write(const QString& name, const QStringList& lines, bool finalBreak = true) const
    {
        QByteArray bytes = Cp1252::Encode(lines.join(QStringLiteral("\r\n")));
        if (finalBreak)
            bytes += "\r\n";
        return WriteBytes(name, bytes);
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // An unreadable file reads as empty, the same as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};
