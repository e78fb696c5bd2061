#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// Replaces a file with new content so that no failure leaves it half
// written. The content goes to a new file beside it, created exclusively
// under a short name of its own, which takes the file's owner, group and
// permission bits and replaces it only once the content is on the disk.
// A symbolic link keeps linking: the file it names is the one replaced.
// Other hard links of the file keep the old content, since the name is
// given to a new file. When the folder takes no new file but the file
// itself may be written, the content is kept in memory until it is whole
// and then written over the file.
class TvoGravacaoSegura {
public:
    // What became of the file when the save failed.
    enum class Estado {
        Mantido,        // as it was
        NaoCriado,      // there was none, and there is none
        Incompleto,     // written over in place, and the writing failed
        NaoConfirmado,  // already replaced, but the disk did not confirm it
    };

    explicit TvoGravacaoSegura(const QString& fileName);
    // Without Concluir, the new file is removed and the old one stays.
    ~TvoGravacaoSegura();
    TvoGravacaoSegura(const TvoGravacaoSegura&) = delete;
    TvoGravacaoSegura& operator=(const TvoGravacaoSegura&) = delete;

    // Where the new content goes. Raises "O arquivo X está protegido contra
    // gravação." when the file's permission bits forbid writing (for root
    // too), or "Erro ao tentar abrir o arquivo: X".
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

    friend class TvoGravacaoEmLote;

    void AbrirTemporario();
    void EscreverNoLugar();
    void FecharTemporario(bool sincronizar);
    void PorNoLugar();
    [[noreturn]] void Falhar(const char* texto) const;

    QString fileName_;
    std::unique_ptr<Destino> destino_;
    Estado estado_ = Estado::Mantido;
};

// Many files replaced together, such as a report's pages of a file each:
// each new content is made whole beside its file, the disk confirms them
// all with one request, and only then does each take its file's place.
// Until Concluir no file is touched (but where a folder takes no new file:
// such a file is written in place at once), so a failure on the way leaves
// the files as they were. Each file is checked as TvoGravacaoSegura checks
// it.
class TvoGravacaoEmLote {
public:
    TvoGravacaoEmLote();
    // Without Concluir, the new files are removed.
    ~TvoGravacaoEmLote();
    TvoGravacaoEmLote(const TvoGravacaoEmLote&) = delete;
    TvoGravacaoEmLote& operator=(const TvoGravacaoEmLote&) = delete;

    // Raises as TvoGravacaoSegura does.
    void Gravar(const QString& fileName, const QByteArray& conteudo);
    void Concluir();

private:
    std::vector<std::unique_ptr<TvoGravacaoSegura>> gravacoes_;
};
