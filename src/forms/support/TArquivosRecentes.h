#pragma once

#include <QString>
#include <QStringList>

// The bid files last opened or saved, newest first, kept in the program's
// settings. One file reached by two paths (a link, "..") is one entry.
class TArquivosRecentes {
public:
    static constexpr int kMaximo = 8;

    // Newest first; never more than kMaximo, never the same file twice, also
    // when the settings were written by hand.
    QStringList Lista() const;
    // To the top of the list; the oldest beyond kMaximo leaves it.
    void Acrescentar(const QString& arquivo);
    // True when the file no longer exists, and it left the list.
    bool DescartarSeSumiu(const QString& arquivo);
    void Limpar();

private:
    void Gravar(const QStringList& lista);
};
