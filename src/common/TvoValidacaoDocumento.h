#pragma once

#include "TvoString.h"

#include <QString>
#include <QStringView>

#include <array>
#include <span>

// The check-digit test of the Receita Federal shared by CPF and CNPJ
// numbers: each of the two check digits is a weighted sum of the digits
// before it, modulo 11; a number of one repeated digit is refused too. The digits
// of the number last loaded stay for the calculations that follow.
class TvoValidacaoDocumento {
public:
    // Loads the number, calculates and, with messages on, shows the verdict.
    bool Validar(const QString& texto);
    bool Validar(double numero);

    bool Calcular();
    bool CalcularPrimeiroDigito();
    bool CalcularSegundoDigito();
    void ControlarMensagem(bool valido);

protected:
    // What sets one kind of number apart from the other.
    struct Layout {
        QStringView nome;                   // as the messages call it
        QStringView mascara;                // '9' for each digit
        std::span<const int> pesosPrimeiro;  // over the digits before the first check digit
        std::span<const int> pesosSegundo;   // over the digits before the second
    };

    TvoValidacaoDocumento(bool mostrarMensagens, const Layout& layout);
    ~TvoValidacaoDocumento() = default;

    // The punctuated text must match the mask; false, with nothing loaded,
    // when it does not. Digit positions holding anything else raise the
    // conversion error.
    bool CarregarTexto(TvoString texto);
    // False for zero, leaving the digits as they were. Leading zeros the
    // number lost are restored.
    bool CarregarNumero(double numero);

private:
    bool ConfereDigito(std::span<const int> pesos) const;
    bool DigitosRepetidos() const;

    Layout layout_;
    bool mostrarMensagens_;
    std::array<int, 14> digitos_{};
};
