#include "TLeitorPlanilha.h"

#include "Cp1252.h"
#include "Errors.h"
#include "TAndamento.h"

#include <QStringDecoder>

using ColunasPlanilha::kColunas;

namespace {

QString Decodificar(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The mark tells the byte order, and is left out.
        QStringDecoder utf16(QStringDecoder::Utf16);
        return utf16.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    // Without a mark, what is not valid UTF-8 is taken as Windows-1252,
    // as Excel in Portuguese saves a CSV file.
    return utf8.hasError() ? Cp1252::Decode(bytes) : texto;
}

// Splits the text into records of values: quoted values may hold the
// separator, quotes (doubled) and line breaks.
class TRegistrosCsv {
public:
    TRegistrosCsv(const QString& texto, QChar separador)
        : texto_(texto), dados_(texto.constData()), tamanho_(texto.size()), separador_(separador)
    {
    }

    // The next record's values; false at the end of the text.
    bool Proximo(std::vector<std::pair<int, TCelula>>& valores)
    {
        valores.clear();
        if (pos_ >= tamanho_)
            return false;
        for (int coluna = 0;; ++coluna) {
            if (coluna >= TMontagemPlanilha::kLimiteColunas)
                throw Exception(QStringLiteral("A planilha tem mais de %1 colunas.").arg(TMontagemPlanilha::kLimiteColunas));
            QString valor;
            const bool citado = pos_ < tamanho_ && dados_[pos_] == u'"';
            if (citado) {
                ++pos_;
                LerCitado(valor);
            }
            // What follows, up to the separator or the end of the line, is
            // the value's too (after a closing quote also).
            const qsizetype inicio = pos_;
            while (pos_ < tamanho_ && dados_[pos_] != separador_ && dados_[pos_] != u'\r' && dados_[pos_] != u'\n')
                ++pos_;
            valor += texto_.sliced(inicio, pos_ - inicio);
            if (!valor.isEmpty() || citado) {
                TCelula celula;
                celula.tipo = TCelula::Tipo::Texto;
                celula.texto = std::move(valor);
                valores.emplace_back(coluna, std::move(celula));
            }
            if (pos_ >= tamanho_)
                return true;
            const QChar fim = dados_[pos_++];
            if (fim == separador_)
                continue;
            if (fim == u'\r' && pos_ < tamanho_ && dados_[pos_] == u'\n')
                ++pos_;
            return true;
        }
    }

    qsizetype Posicao() const { return pos_; }

private:
    // Right after the opening quote: through the closing one.
    void LerCitado(QString& valor)
    {
        for (;;) {
            const qsizetype aspas = texto_.indexOf(u'"', pos_);
            if (aspas < 0) {
                valor += texto_.sliced(pos_);
                pos_ = tamanho_;
                return;
            }
            valor += texto_.sliced(pos_, aspas - pos_);
            pos_ = aspas + 1;
            if (pos_ >= tamanho_ || dados_[pos_] != u'"')
                return;
            valor += u'"';
            ++pos_;
        }
    }

    const QStringView texto_;
    // Each character read through a pointer: no check of bounds per
    // character in a debug build, which the fuzzer runs.
    const QChar* const dados_;
    const qsizetype tamanho_;
    const QChar separador_;
    qsizetype pos_ = 0;
};

// How many rows go between two reports of progress.
constexpr int kLinhasPorPasso = 4096;

TPlanilhaLida Montar(const QString& texto, QChar separador, bool soAteOsTitulos, TAndamento* andamento = nullptr)
{
    TMontagemPlanilha montagem;
    TRegistrosCsv registros(texto, separador);
    std::vector<std::pair<int, TCelula>> valores;
    for (int numero = 1; registros.Proximo(valores); ++numero) {
        if (numero > TMontagemPlanilha::kLimiteLinhas)
            throw Exception(QStringLiteral("A planilha tem mais de %1 linhas.").arg(TMontagemPlanilha::kLimiteLinhas));
        montagem.Linha(numero, valores);
        if (montagem.Desistiu() || (soAteOsTitulos && montagem.TitulosEncontrados()))
            break;
        if (andamento && numero % kLinhasPorPasso == 0)
            andamento->Passo(registros.Posicao(), texto.size());
    }
    return montagem.Concluir();
}

// The separator that splits the row of titles into our columns.
QChar Separador(const QString& texto)
{
    for (const QChar separador : {u';', u'\t', u','}) {
        try {
            Montar(texto, separador, true);
            return separador;
        } catch (const Exception&) {
        }
    }
    return u';';
}

// Which mark of the two the file's numbers use for decimals: a comma when a
// number has a comma and no point after it, a point when it has a point
// after any comma, unless three digits follow it alone ("1.500" is one
// thousand and five hundred in Portuguese). Most numbers decide; a tie is a
// comma.
QChar SeparadorDecimal(const TPlanilhaLida& planilha)
{
    int virgulas = 0;
    int pontos = 0;
    for (const TLinhaLida& linha : planilha.linhas) {
        for (size_t coluna = 0; coluna < kColunas.size(); ++coluna) {
            if (kColunas[coluna].tipo != TColunaPlanilha::Tipo::Numero)
                continue;
            const QString& texto = linha.celulas[coluna].texto;
            const qsizetype virgula = texto.lastIndexOf(u',');
            const qsizetype ponto = texto.lastIndexOf(u'.');
            if (virgula > ponto)
                ++virgulas;
            else if (ponto > virgula && (virgula >= 0 || texto.size() - ponto - 1 != 3))
                ++pontos;
        }
    }
    return pontos > virgulas ? u'.' : u',';
}

} // namespace

TPlanilhaLida LerPlanilhaCsv(const QByteArray& conteudo, TAndamento* andamento)
{
    const QString texto = Decodificar(conteudo);
    TPlanilhaLida planilha = Montar(texto, Separador(texto), false, andamento);
    planilha.separadorDecimal = SeparadorDecimal(planilha);
    return planilha;
}
