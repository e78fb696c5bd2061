#include "TLeitorPlanilha.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <functional>

namespace {

// Shared strings beyond this are no prices spreadsheet (or a zip bomb).
constexpr qsizetype kLimiteCaracteres = 64 * 1024 * 1024;

[[noreturn]] void Invalida()
{
    throw Exception(QStringLiteral("O arquivo não é uma planilha XLSX válida."));
}

// "_xHHHH_" is how the file writes a character XML cannot carry.
QString SemEscapesXml(QString texto)
{
    if (!texto.contains(QLatin1String("_x")))
        return texto;
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        bool ok = false;
        if (texto[i] == u'_' && i + 6 < texto.size() && texto[i + 1] == u'x' && texto[i + 6] == u'_') {
            const ushort codigo = QStringView(texto).sliced(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                resultado += QChar(codigo);
                i += 6;
                continue;
            }
        }
        resultado += texto[i];
    }
    return resultado;
}

// "AB12" -> column 27 (from 0); -1 when it is no reference.
int ColunaDaReferencia(QStringView referencia)
{
    int coluna = 0;
    qsizetype i = 0;
    for (; i < referencia.size() && referencia[i] >= u'A' && referencia[i] <= u'Z' && i < 3; ++i)
        coluna = coluna * 26 + (referencia[i].unicode() - u'A' + 1);
    return i == 0 ? -1 : coluna - 1;
}

// One part of the package, inflated as the XML reader asks for it.
class TParteZip : public QIODevice {
public:
    TParteZip(unzFile zip, const QString& nome) : zip_(zip)
    {
        if (unzLocateFile(zip_, nome.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK)
            Invalida();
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
            Invalida();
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
            LerTextosCompartilhados(compartilhadas.first());
        for (const QString& folha : FolhasEmOrdem(livro, relacoes, pasta)) {
            TMontagemPlanilha montagem;
            LerFolha(folha, montagem);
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
            Invalida();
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

    // The text of an <si> or <is>: its own <t>, or the <t> of each run;
    // phonetic readings are left out.
    static QString TextoRico(QXmlStreamReader& xml)
    {
        const QString fim = xml.name().toString();
        QString texto;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == fim)
                break;
            if (xml.isStartElement() && xml.name() == u"rPh")
                xml.skipCurrentElement();
            else if (xml.isStartElement() && xml.name() == u"t")
                texto += xml.readElementText();
        }
        return SemEscapesXml(std::move(texto));
    }

    void LerTextosCompartilhados(const QString& nome)
    {
        qsizetype caracteres = 0;
        LerParte(nome, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
                    continue;
                compartilhados_.push_back(TextoRico(xml));
                caracteres += compartilhados_.back().size();
                if (caracteres > kLimiteCaracteres)
                    throw Exception(QStringLiteral("A planilha tem textos demais para uma planilha de preços."));
            }
        });
    }

    TCelula LerCelula(QXmlStreamReader& xml, QStringView tipo)
    {
        QString valor;
        bool temValor = false;
        QString embutido;
        bool temEmbutido = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                valor = xml.readElementText();
                temValor = true;
            } else if (xml.name() == u"is") {
                embutido = TextoRico(xml);
                temEmbutido = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        TCelula celula;
        if (tipo == u"inlineStr") {
            if (temEmbutido) {
                celula.tipo = TCelula::Tipo::Texto;
                celula.texto = std::move(embutido);
            }
        } else if (!temValor) {
        } else if (tipo == u"s") {
            bool ok = false;
            const qsizetype indice = valor.toLongLong(&ok);
            if (!ok || indice < 0 || indice >= static_cast<qsizetype>(compartilhados_.size()))
                Invalida();
            celula.tipo = TCelula::Tipo::Texto;
            celula.texto = compartilhados_[static_cast<size_t>(indice)];
        } else if (tipo.isEmpty() || tipo == u"n" || tipo == u"b") {
            bool ok = false;
            celula.numero = valor.toDouble(&ok);
            if (!ok)
                Invalida();
            celula.tipo = TCelula::Tipo::Numero;
        } else {
            // Formula texts, errors and dates as the file writes them.
            celula.tipo = TCelula::Tipo::Texto;
            celula.texto = SemEscapesXml(std::move(valor));
        }
        return celula;
    }

    void LerFolha(const QString& nome, TMontagemPlanilha& montagem)
    {
        LerParte(nome, [&](QXmlStreamReader& xml) {
            std::vector<std::pair<int, TCelula>> celulas;
            int numero = 0;
            int coluna = -1;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"row") {
                    montagem.Linha(numero, celulas);
                } else if (xml.isStartElement() && xml.name() == u"row") {
                    bool ok = false;
                    const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                    numero = ok && r > numero ? r : numero + 1;
                    if (numero > TMontagemPlanilha::kLimiteLinhas)
                        Invalida();
                    celulas.clear();
                    coluna = -1;
                } else if (xml.isStartElement() && xml.name() == u"c") {
                    const QXmlStreamAttributes atributos = xml.attributes();
                    const int referida = ColunaDaReferencia(atributos.value(QLatin1String("r")));
                    coluna = referida > coluna ? referida : coluna + 1;
                    if (!montagem.ColunaUsada(coluna)) {
                        xml.skipCurrentElement();
                        continue;
                    }
                    const QString tipo = atributos.value(QLatin1String("t")).toString();
                    TCelula celula = LerCelula(xml, tipo);
                    if (celula.tipo != TCelula::Tipo::Vazia)
                        celulas.emplace_back(coluna, std::move(celula));
                }
            }
        });
    }

    unzFile zip_;
    std::vector<QString> compartilhados_;
};

} // namespace

TPlanilhaLida LerPlanilhaXlsx(const QString& arquivo)
{
    return TLeitorXlsx(arquivo).Ler();
}
