#include "TLeitorPlanilha.h"

#include "TFolhaXlsx.h"
#include "TXmlEmFluxo.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <functional>

namespace {

// One part of the package, inflated as the XML reader asks for it.
class TParteZip : public QIODevice {
public:
    TParteZip(unzFile zip, const QString& nome) : zip_(zip)
    {
        if (unzLocateFile(zip_, nome.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK)
            XlsxInvalido();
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
        if (lidos < 0)
            falhou_ = true;
        return lidos < 0 ? -1 : lidos;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile zip_;
    bool falhou_ = false;
};

class TLeitorXlsx {
public:
    explicit TLeitorXlsx(const QString& arquivo) : zip_(unzOpen64(QFile::encodeName(arquivo).constData()))
    {
        if (!zip_)
            XlsxInvalido();
    }

    ~TLeitorXlsx() { unzClose(zip_); }
    TLeitorXlsx(const TLeitorXlsx&) = delete;
    TLeitorXlsx& operator=(const TLeitorXlsx&) = delete;

    TPlanilhaLida Ler()
    {
        const QString livro = AlvoDoTipo(QStringLiteral("_rels/.rels"), QString(), u"/officeDocument")
                                  .value(0, QStringLiteral("xl/workbook.xml"));
        const QString pasta = PastaDe(livro);
        const QString relacoes = pasta + QStringLiteral("_rels/") + livro.mid(pasta.size()) + QStringLiteral(".rels");
        const QStringList compartilhadas = AlvoDoTipo(relacoes, pasta, u"/sharedStrings");
        if (!compartilhadas.isEmpty())
            LerEmFluxo(compartilhadas.first(), [&](TXmlEmFluxo& xml) { compartilhados_ = LerTextosCompartilhados(xml); });
        for (const QString& folha : FolhasEmOrdem(livro, relacoes, pasta)) {
            TMontagemPlanilha montagem;
            LerEmFluxo(folha, [&](TXmlEmFluxo& xml) { LerFolha(xml, compartilhados_, montagem); });
            if (montagem.TitulosEncontrados())
                return montagem.Concluir();
        }
        return TMontagemPlanilha().Concluir();
    }

private:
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
        TParteZip parte(zip_, nome);
        QXmlStreamReader xml(&parte);
        ler(xml);
        if (xml.hasError() || !parte.Integra())
            XlsxInvalido();
    }

    // Relationship id -> target, for the relationships of a part.
    std::vector<std::pair<QString, QString>> Relacoes(const QString& nome, const QString& pasta, QStringView tipo)
    {
        std::vector<std::pair<QString, QString>> relacoes;
        LerParte(nome, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                    continue;
                const QXmlStreamAttributes atributos = xml.attributes();
                if (tipo.isEmpty() || atributos.value(QLatin1String("Type")).endsWith(tipo))
                    relacoes.emplace_back(atributos.value(QLatin1String("Id")).toString(),
                                          Resolver(pasta, atributos.value(QLatin1String("Target")).toString()));
            }
        });
        return relacoes;
    }

    QStringList AlvoDoTipo(const QString& nome, const QString& pasta, QStringView tipo)
    {
        QStringList alvos;
        for (auto& [id, alvo] : Relacoes(nome, pasta, tipo))
            alvos << alvo;
        return alvos;
    }

    QStringList FolhasEmOrdem(const QString& livro, const QString& relacoes, const QString& pasta)
    {
        const auto folhas = Relacoes(relacoes, pasta, u"/worksheet");
        QStringList emOrdem;
        LerParte(livro, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"sheet")
                    continue;
                for (const QXmlStreamAttribute& atributo : xml.attributes()) {
                    if (atributo.name() != u"id")
                        continue;
                    for (const auto& [id, alvo] : folhas) {
                        if (id == atributo.value())
                            emOrdem << alvo;
                    }
                }
            }
        });
        return emOrdem;
    }

    // A large part, read as it inflates.
    void LerEmFluxo(const QString& nome, const std::function<void(TXmlEmFluxo&)>& ler)
    {
        TParteZip parte(zip_, nome);
        TXmlEmFluxo xml(parte);
        ler(xml);
        if (!parte.Integra())
            XlsxInvalido();
    }

    unzFile zip_;
    std::vector<QString> compartilhados_;
};

} // namespace

TPlanilhaLida LerPlanilhaXlsx(const QString& arquivo)
{
    return TLeitorXlsx(arquivo).Ler();
}
