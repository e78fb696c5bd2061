/*
 * Checks a taxpayer number against a layout made of a name, a mask and two weight tables. Text is
 * matched against the mask, stripped of its separators and turned into a number. CarregarNumero
 * spreads that number into single digits in digitos_, which DigitosRepetidos and ConfereDigito
 * then read. Validar loads first, then runs Calcular, and reports the result through MsgAviso when
 * messages are on.
 */
#include "TvoValidacaoDocumento.h"

#include "Conversions.h"
#include "Messages.h"

TvoValidacaoDocumento::TvoValidacaoDocumento(bool mostrarMensagens, const Layout& layout)
    : layout_(layout), mostrarMensagens_(mostrarMensagens)
{
}

bool TvoValidacaoDocumento::Validar(const QString& texto)
{
    bool valido = CarregarTexto(texto);
    if (valido)
        valido = Calcular();
    ControlarMensagem(valido);
    return valido;
}

bool TvoValidacaoDocumento::Validar(double numero)
{
    bool valido = CarregarNumero(numero);
    if (valido)
        valido = Calcular();
    ControlarMensagem(valido);
    return valido;
}

bool TvoValidacaoDocumento::Calcular()
{
    // && stops at the first failure, so check digits are worked out only for numbers that are not
    // all one digit.
    return !DigitosRepetidos() && CalcularPrimeiroDigito() && CalcularSegundoDigito();
}

// 111.111.111-11 and its like satisfy the weighted sums, yet the Receita
// Federal never issues them: they are what a user types to get past a check.
bool TvoValidacaoDocumento::DigitosRepetidos() const
{
    const std::size_t quantidade = layout_.pesosSegundo.size() + 1;
    for (std::size_t i = 1; i < quantidade; ++i) {
        if (digitos_[i] != digitos_[0])
            return false;
    }
    return true;
}

bool TvoValidacaoDocumento::CalcularPrimeiroDigito()
{
    return ConfereDigito(layout_.pesosPrimeiro);
}

bool TvoValidacaoDocumento::CalcularSegundoDigito()
{
    return ConfereDigito(layout_.pesosSegundo);
}

void TvoValidacaoDocumento::ControlarMensagem(bool valido)
{
    if (mostrarMensagens_)
        MsgAviso(layout_.nome.toString() + (valido ? QStringLiteral(" Válido !!!") : QStringLiteral(" Inválido !!!")));
}

bool TvoValidacaoDocumento::CarregarTexto(TvoString texto)
{
    const QStringView mascara = layout_.mascara;
    if (texto.Length() != mascara.size())
        return false;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        // Mask positions other than '9' must hold that exact separator; '9' positions are not
        // checked here. "529.982.247-25" then loses its dots and dash.
        if (mascara[i] != u'9' && texto.Text()[i] != mascara[i])
            return false;
    }
    for (const QChar c : mascara) {
        if (c != u'9')
            texto.ReplaceAll(QString(c), QString());
    }
    return CarregarNumero(StrToFloat(texto.Text()));
}

bool TvoValidacaoDocumento::CarregarNumero(double numero)
{
    if (numero == 0)
        return false;
    const qsizetype quantidade = layout_.pesosSegundo.size() + 1;
    QString texto = FloatToStr(numero);
    // The digit count is one more than the second weight table: 11 for CPF and 14 for CNPJ.
    // Leading zeros lost in the number are put back in front.
    if (texto.size() < quantidade)
        texto.prepend(QString(quantidade - texto.size(), u'0'));
    for (qsizetype i = 0; i < quantidade; ++i)
        digitos_[i] = StrToInt(texto.mid(i, 1));
    return true;
}

bool TvoValidacaoDocumento::ConfereDigito(std::span<const int> pesos) const
{
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += pesos[i] * digitos_[i];
    const int resto = soma % 11;
    // Remainders 0 and 1 give check digit 0. For CPF 529.982.247-25 the first sum is 295,
    // remainder 9, so 2 is expected; the second sum is 347, remainder 6, so 5 is expected.
    const int esperado = resto < 2 ? 0 : 11 - resto;
    return esperado == digitos_[pesos.size()];
}
