#include "TLeitorPlanilha.h"

#include "Errors.h"
#include "TAndamento.h"
#include "TFolhaXlsx.h"
#include "TXmlEmFluxo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace {

// A part inflates to at most about a thousand times its size; more, all
// parts together, is the same compressed data listed under many names.
constexpr qint64 kMaiorExpansao = 1100;
constexpr qint64 kFolgaExpansao = 64LL * 1024 * 1024;
// Far more relationships than a workbook of many sheets has.
constexpr int kLimiteRelacoes = 65536;
// How often a part being read reports its progress.
constexpr qint64 kBytesPorPasso = 1 << 20;

// One part of the package, inflated as the XML reader asks for it, within
// what the package may still inflate to.
class TParteZip : public QIODevice {
public:
    TParteZip(unzFile zip, const unz64_file_pos& posicao, qint64& restante, TAndamento* andamento)
        : zip_(zip), restante_(restante), andamento_(andamento)
    {
        unz_file_info64 info{};
        if (unzGoToFilePos64(zip_, &posicao) != UNZ_OK
            || unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zip_) != UNZ_OK)
            XlsxInvalido();
        // As the package declares it: for the gauge only.
        tamanho_ = static_cast<qint64>(std::min<ZPOS64_T>(info.uncompressed_size, INT64_MAX));
        open(QIODevice::ReadOnly);
    }

    ~TParteZip() override { unzCloseCurrentFile(zip_); }

    bool isSequential() const override { return true; }
    // Whole, and as its checksum says.
    bool Integra() { return !falhou_ && unzCloseCurrentFile(zip_) == UNZ_OK; }

protected:
    qint64 readData(char* dados, qint64 tamanho) override
    {
        const int lidos = unzReadCurrentFile(zip_, dados, static_cast<unsigned>(std::min<qint64>(tamanho, 1 << 20)));
        if (lidos < 0) {
            falhou_ = true;
            return -1;
        }
        restante_ -= lidos;
        if (restante_ < 0)
            XlsxInvalido();
        lidos_ += lidos;
        if (andamento_ && lidos_ - informados_ >= kBytesPorPasso) {
            informados_ = lidos_;
            andamento_->Passo(lidos_, tamanho_);
        }
        return lidos;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile zip_;
    qint64& restante_;
    TAndamento* andamento_;
    qint64 tamanho_ = 0;
    qint64 lidos_ = 0;
    qint64 informados_ = 0;
    bool falhou_ = false;
};

class TLeitorXlsx {
public:
    TLeitorXlsx(const QString& arquivo, TAndamento* andamento)
        : zip_(unzOpen64(QFile::encodeName(arquivo).constData())), andamento_(andamento),
          restante_(QFileInfo(arquivo).size() * kMaiorExpansao + kFolgaExpansao)
    {
        if (!zip_)
            XlsxInvalido();
    }

    ~TLeitorXlsx() { unzClose(zip_); }
    TLeitorXlsx(const TLeitorXlsx&) = delete;
    TLeitorXlsx& operator=(const TLeitorXlsx&) = delete;

    TPlanilhaLida Ler()
    {
        Indexar();
        const QString livro = AlvoDoTipo(QStringLiteral("_rels/.rels"), QString(), u"/officeDocument")
                                  .value_or(QStringLiteral("xl/workbook.xml"));
        const QString pasta = PastaDe(livro);
        const QString relacoes = pasta + QStringLiteral("_rels/") + livro.mid(pasta.size()) + QStringLiteral(".rels");
        if (const auto compartilhadas = AlvoDoTipo(relacoes, pasta, u"/sharedStrings"))
            LerEmFluxo(*compartilhadas, [&](TXmlEmFluxo& xml) { compartilhados_ = LerTextosCompartilhados(xml); });
        for (const QString& folha : FolhasEmOrdem(livro, relacoes, pasta)) {
            TMontagemPlanilha montagem;
            LerEmFluxo(folha, [&](TXmlEmFluxo& xml) { LerFolha(xml, compartilhados_, montagem); });
            if (montagem.TitulosEncontrados())
                return montagem.Concluir();
        }
        return TMontagemPlanilha().Concluir();
    }

private:
    // Where each part is: minizip would otherwise look for a name through
    // the whole directory every time.
    void Indexar()
    {
        char nome[1024];
        for (int estado = unzGoToFirstFile(zip_); estado == UNZ_OK; estado = unzGoToNextFile(zip_)) {
            unz_file_info64 info{};
            unz64_file_pos posicao{};
            if (unzGetCurrentFileInfo64(zip_, &info, nome, sizeof(nome), nullptr, 0, nullptr, 0) != UNZ_OK
                || unzGetFilePos64(zip_, &posicao) != UNZ_OK)
                XlsxInvalido();
            // A longer name is none of the parts we look for; of a name
            // listed twice, the first counts.
            const QString parte = QString::fromUtf8(nome, static_cast<qsizetype>(info.size_filename));
            if (info.size_filename < sizeof(nome) && !partes_.contains(parte))
                partes_.insert(parte, posicao);
        }
    }

    const unz64_file_pos& Posicao(const QString& nome) const
    {
        const auto parte = partes_.constFind(nome);
        if (parte == partes_.cend())
            XlsxInvalido();
        return *parte;
    }

    static QString PastaDe(const QString& caminho)
    {
        const qsizetype barra = caminho.lastIndexOf(u'/');
        return barra < 0 ? QString() : caminho.left(barra + 1);
    }

    static QString Resolver(const QString& pasta, const QString& alvo)
    {
        return alvo.startsWith(u'/') ? alvo.mid(1) : QDir::cleanPath(pasta + alvo);
    }

    void LerParte(const QString& nome, const std::function<void(QXmlStreamReader&)>& ler)
    {
        TParteZip parte(zip_, Posicao(nome), restante_, nullptr);
        QXmlStreamReader xml(&parte);
        ler(xml);
        if (xml.hasError() || !parte.Integra())
            XlsxInvalido();
    }

    // Hands each relationship of the part of the type to `ver` (its id and
    // target) until it returns false. More relationships than a workbook
    // has are refused, of any type.
    void LerRelacoes(const QString& nome, const QString& pasta, QStringView tipo,
                     const std::function<bool(const QString& id, const QString& alvo)>& ver)
    {
        int lidas = 0;
        LerParte(nome, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                    continue;
                if (++lidas > kLimiteRelacoes)
                    throw Exception(QStringLiteral("A planilha tem mais de %1 relações entre as suas partes.")
                                        .arg(kLimiteRelacoes));
                const QXmlStreamAttributes atributos = xml.attributes();
                if (atributos.value(QLatin1String("Type")).endsWith(tipo)
                    && !ver(atributos.value(QLatin1String("Id")).toString(),
                            Resolver(pasta, atributos.value(QLatin1String("Target")).toString())))
                    return;
            }
        });
    }

    // Relationship id -> target; the first of an id counts.
    QHash<QString, QString> Relacoes(const QString& nome, const QString& pasta, QStringView tipo)
    {
        QHash<QString, QString> relacoes;
        LerRelacoes(nome, pasta, tipo, [&](const QString& id, const QString& alvo) {
            if (!relacoes.contains(id))
                relacoes.insert(id, alvo);
            return true;
        });
        return relacoes;
    }

    std::optional<QString> AlvoDoTipo(const QString& nome, const QString& pasta, QStringView tipo)
    {
        std::optional<QString> primeiro;
        LerRelacoes(nome, pasta, tipo, [&](const QString&, const QString& alvo) {
            primeiro = alvo;
            return false;
        });
        return primeiro;
    }

    // The worksheets in the workbook's order, each once.
    QStringList FolhasEmOrdem(const QString& livro, const QString& relacoes, const QString& pasta)
    {
        const QHash<QString, QString> folhas = Relacoes(relacoes, pasta, u"/worksheet");
        QSet<QString> listadas;
        QStringList emOrdem;
        LerParte(livro, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"sheet")
                    continue;
                for (const QXmlStreamAttribute& atributo : xml.attributes()) {
                    if (atributo.name() != u"id")
                        continue;
                    const auto folha = folhas.constFind(atributo.value().toString());
                    if (folha != folhas.cend() && !listadas.contains(*folha)) {
                        listadas.insert(*folha);
                        emOrdem << *folha;
                    }
                }
            }
        });
        return emOrdem;
    }

    // A large part, read as it inflates.
    void LerEmFluxo(const QString& nome, const std::function<void(TXmlEmFluxo&)>& ler)
    {
        TParteZip parte(zip_, Posicao(nome), restante_, andamento_);
        TXmlEmFluxo xml(parte);
        ler(xml);
        if (!parte.Integra())
            XlsxInvalido();
    }

    unzFile zip_;
    TAndamento* andamento_;
    // What the parts may still inflate to, in bytes.
    qint64 restante_;
    QHash<QString, unz64_file_pos> partes_;
    std::vector<QString> compartilhados_;
};

} // namespace

TPlanilhaLida LerPlanilhaXlsx(const QString& arquivo, TAndamento* andamento)
{
    return TLeitorXlsx(arquivo, andamento).Ler();
}
