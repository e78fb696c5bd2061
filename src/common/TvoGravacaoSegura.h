#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// Replaces a file with new content so that no failure leaves it half
// written. The content goes to a new file beside it, created exclusively
// under a short name of its own, which takes the file's owner, group and
// permission bits and replaces it only once the content is on the disk.
// A symbolic link the user named keeps linking: the file it names is the
// one replaced.
// Other hard links of the file keep the old content, since the name is
// given to a new file. When the folder takes no new file but the file
// itself may be written, the content is kept in memory until it is whole
// and then written over the file.
class TvoGravacaoSegura {
public:
    // Where the name comes from.
    enum class Nome {
        // Typed or chosen by the user: a link there leads where he meant,
        // and is followed.
        DoUsuario,
        // Made up by the program beside another file (a signature's .p7s):
        // whoever may write in the folder may have planted a link there.
        // The link itself is replaced, or refused when it is another
        // user's; a file with other hard links gets a new file in its
        // place, never the content written into it.
        Derivado,
    };

    // What became of the file when the save failed.
    enum class Estado {
        Mantido,        // as it was
        NaoCriado,      // there was none, and there is none
        Incompleto,     // written over in place, and the writing failed
        NaoConfirmado,  // already replaced, but the disk did not confirm it
    };

    explicit TvoGravacaoSegura(const QString& fileName, Nome nome = Nome::DoUsuario);
    // Without Concluir, the new file is removed and the old one stays.
    ~TvoGravacaoSegura();
    TvoGravacaoSegura(const TvoGravacaoSegura&) = delete;
    TvoGravacaoSegura& operator=(const TvoGravacaoSegura&) = delete;

    // Where the new content goes. Raises "O arquivo X está protegido contra
    // gravação." when the file's permission bits forbid writing (for root
    // too), "O arquivo X é um link simbólico de outro usuário e não será
    // substituído." for a derived name, or "Erro ao tentar abrir o
    // arquivo: X".
    QIODevice& Abrir();
    // Puts the written content in the file's place, on the disk. Raises
    // "Erro ao tentar gravar o arquivo: X" or "Erro ao tentar substituir o
    // arquivo: X".
    void Concluir();
    Estado Situacao() const { return estado_; }
    // What the user is told of the file after a failure.
    static QString DescreverSituacao(Estado estado);
    // Removes, beside the file, the new files of saves that were killed:
    // ours by name, plain files of this user, untouched for a minute.
    // Returns how many went.
    static int RemoverSobras(const QString& fileName);

private:
    struct Destino;

    void AbrirTemporario();
    void EscreverNoLugar();
    void FecharTemporario();
    void PorNoLugar();
    [[noreturn]] void Falhar(const char* texto) const;

    QString fileName_;
    Nome nome_;
    std::unique_ptr<Destino> destino_;
    Estado estado_ = Estado::Mantido;
};

// A set of files in a folder of its own, such as a report's pages of a
// file each, replaced as one: the files are made whole in a new hidden
// folder beside it, which takes the folder's place in one step; the earlier
// set, swapped out with it, is then removed. The folder therefore holds one
// whole set or none, never old files mixed with new ones; a save that is
// killed leaves at most its hidden folder. An existing folder is replaced
// only when it holds nothing but files of such a set.
class TvoGravacaoEmPasta {
public:
    // `doConjunto` tells, by its name, a file that a set of this kind holds.
    TvoGravacaoEmPasta(const QString& pasta, std::function<bool(const QString&)> doConjunto);
    // Without Concluir, the new folder is removed and the earlier set stays.
    ~TvoGravacaoEmPasta();
    TvoGravacaoEmPasta(const TvoGravacaoEmPasta&) = delete;
    TvoGravacaoEmPasta& operator=(const TvoGravacaoEmPasta&) = delete;

    // One file of the set, by its name in the folder. Raises the general
    // error: a folder that holds other files, a name that is a file, a
    // failed write.
    void Gravar(const QString& nome, const QByteArray& conteudo);
    void Concluir();
    TvoGravacaoSegura::Estado Situacao() const { return estado_; }

private:
    void Abrir();
    [[noreturn]] void Falhar(const char* texto) const;

    QString pasta_;
    std::function<bool(const QString&)> doConjunto_;
    QString nova_;  // the hidden folder being filled, until it takes its place
    bool existia_ = false;
    TvoGravacaoSegura::Estado estado_ = TvoGravacaoSegura::Estado::Mantido;
};
