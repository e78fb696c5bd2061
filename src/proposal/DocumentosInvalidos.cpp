/*
 * Lists the CPF and CNPJ numbers in a supplier's record that fail their check: the supplier's own
 * number, its representative's, each partner's and the manufacturer's of each product. TAchados
 * gathers one line per failing number, saying whose it is, and blank numbers are skipped.
 */
#include "DocumentosInvalidos.h"

#include "Brancos.h"
#include "TCadastroFornecedor.h"
#include "TvoValidacaoCnpj.h"
#include "TvoValidacaoCpf.h"

namespace {

enum class Documento { Cpf, Cnpj };

// Stored bare, as the masks keep them; a manufacturer's number is typed
// without a mask and may carry the usual punctuation.
bool NumeroValido(const QString& texto, Documento documento)
{
    // Keeps the digits and drops dots, slashes, dashes and the characters EBranco accepts; any
    // other character makes the number invalid.
    QString digitos;
    for (const QChar c : texto) {
        if (c.isDigit())
            digitos += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && !EBranco(c))
            return false;
    }
    // A CPF needs 11 digits and a CNPJ 14, whatever the punctuation.
    if (digitos.size() != (documento == Documento::Cpf ? 11 : 14))
        return false;
    // 14 digits stay below 2^53, so the double holds the number exactly.
    const double numero = digitos.toDouble();
    return documento == Documento::Cpf ? TvoValidacaoCpf(false).Validar(numero)
                                       : TvoValidacaoCnpj(false).Validar(numero);
}

QString Nome(Documento documento)
{
    return documento == Documento::Cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
}

class TAchados {
public:
    void Conferir(const QString& numero, Documento documento, const QString& dono)
    {
        // Each finding reads as, for example, "CNPJ do fornecedor: " followed by the number as
        // typed.
        if (!TrimBrancos(numero).isEmpty() && !NumeroValido(numero, documento))
            achados_ << QStringLiteral("%1 %2: %3").arg(Nome(documento), dono, numero);
    }
    QStringList Lista() const { return achados_; }

private:
    QStringList achados_;
};

QString Texto(const TDataSet& tabela, int posicao, const char* campo)
{
    return tabela.StoredValueAt(posicao, tabela.FieldByName(QString::fromLatin1(campo))).toString();
}

// "1" is a natural person.
Documento PorTipo(const QString& tipo)
{
    // Any other type, empty included, is checked as a CNPJ.
    return tipo == QLatin1String("1") ? Documento::Cpf : Documento::Cnpj;
}

} // namespace

QStringList DocumentosInvalidos(const TCadastroFornecedor& fornecedor, const TDataSet& produtos)
{
    TAchados achados;
    const TDataSet& empresa = fornecedor.mdFornecedor;
    if (!empresa.IsEmpty()) {
        const QString tipo = Texto(empresa, 0, "TIPOPESSOAFORNECEDOR");
        // Another person type is never typed; its number has no rule to go by.
        if (tipo == QLatin1String("1") || tipo == QLatin1String("2"))
            achados.Conferir(Texto(empresa, 0, "CNPJ"), PorTipo(tipo), QStringLiteral("do fornecedor"));
        achados.Conferir(Texto(empresa, 0, "CPFREPRESENTANTE"), Documento::Cpf, QStringLiteral("do representante"));
    }
    const TDataSet& socios = fornecedor.mdQuadroSocietario;
    // Each partner is checked by its own person type.
    for (int posicao = 0; posicao < socios.RecordCount(); ++posicao)
        achados.Conferir(Texto(socios, posicao, "CNPJ"), PorTipo(Texto(socios, posicao, "TIPOPESSOASOCIO")),
                         QStringLiteral("do sócio %1").arg(Texto(socios, posicao, "NOME")));
    const TField& fabricante = produtos.FieldByName(QStringLiteral("CNPJFABRICANTE"));
    const TField& lote = produtos.FieldByName(QStringLiteral("CODLOTE"));
    const TField& item = produtos.FieldByName(QStringLiteral("ITEM"));
    // Unfiltered access walks every product, whatever filter is in force.
    for (int posicao = 0; posicao < produtos.UnfilteredCount(); ++posicao) {
        const QString numero = produtos.UnfilteredValueAt(posicao, fabricante).toString();
        if (!numero.isEmpty())
            achados.Conferir(numero, Documento::Cnpj,
                             QStringLiteral("do fabricante do item %1 do lote %2")
                                 .arg(produtos.UnfilteredValueAt(posicao, item).toString(),
                                      produtos.UnfilteredValueAt(posicao, lote).toString()));
    }
    return achados.Lista();
}
