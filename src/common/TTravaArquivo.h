#pragma once

#include <QString>

// One writer per bid file. While an object holds a file, a lock file beside
// it (".~lock.NOME#", the line office suites write: who and since when)
// tells other programs who has it, and an exclusive lock of the system on
// that lock file tells a live holder from a dead one: a lock file that no
// process holds any more was left by a program that crashed, and is taken
// over. The system's lock belongs to one opening of the lock file, so a
// second holder in the same process is refused as one in another process
// is.
class TTravaArquivo {
public:
    enum class Situacao {
        Travado,   // held by this object until it is destroyed
        EmUso,     // someone else holds it: MensagemEmUso says who
        SemTrava,  // no lock file can be made beside the file
    };

    // Takes the file if nobody else holds it. Never raises.
    explicit TTravaArquivo(const QString& fileName);
    // Lets the file go and removes the lock file it wrote.
    ~TTravaArquivo();
    TTravaArquivo(const TTravaArquivo&) = delete;
    TTravaArquivo& operator=(const TTravaArquivo&) = delete;

    Situacao Estado() const { return situacao_; }
    // "O arquivo X está aberto por Y desde Z.", when in use.
    QString MensagemEmUso() const;
    // This object's lock is the one of that file, however it is named.
    bool DoArquivo(const QString& fileName) const;

    // The lock file of a bid file: beside the file itself, links followed.
    static QString NomeDaTrava(const QString& fileName);

private:
    void Tomar();
    void LerDono(int fd);

    QString fileName_;
    QString trava_;
    int fd_ = -1;
    Situacao situacao_ = Situacao::SemTrava;
    QString dono_;
    QString desde_;
};
