/*
 * Checks the CPF and CNPJ validators and the punctuation helper against fixed cases. Each
 * validator takes a flag that turns its verdict messages on or off. A ScriptedInteraction made at
 * the start of a test lists the messages expected; the tests with messages off script none.
 * Validar takes masked text or a number and gives the whole verdict. ValidarCpf and ValidarCnpj
 * only load the digits, and the Calcular methods then check the check digits that were loaded, so
 * in these tests a load always comes before a check.
 */
#include "Errors.h"
#include "FormatarCpfCnpj.h"
#include "TvoValidacaoCnpj.h"
#include "TvoValidacaoCpf.h"

#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One text input and the verdict Validar must give for it.
struct TextCase {
    const char* text;
    bool valid;
};

// One numeric input and its expected verdict; the number stands for the digits, left-padded with
// zeros.
struct NumberCase {
    double number;
    bool valid;
};

} // namespace

TEST(CpfTest, ValidatesPunctuatedText)
{
    // Messages are off in every validator below, and this script expects none.
    ScriptedInteraction noMessages;
    const std::vector<TextCase> cases = {
        {"111.444.777-35", true},
        {"012.345.678-90", true},
        {"123.456.789-09", true},
        {"111.111.111-11", false},  // check digits hold, but one repeated digit
        {"999.999.999-99", false},
        {"000.000.000-00", false},  // zero
        {"111.444.777-45", false},  // first check digit wrong
        {"111.444.777-36", false},  // second check digit wrong
        {"11144477735", false},     // the mask is required
        {"111.444.777/35", false},
        {"111-444.777.35", false},
        {"111.444.777-350", false},
        {"", false},
    };
    for (const TextCase& c : cases) {
        // A fresh validator for each case, so no digits loaded by an earlier case can affect the
        // verdict.
        TvoValidacaoCpf validacao(false);
        EXPECT_EQ(validacao.Validar(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
}

// A number shorter than eleven digits is read as if padded with leading zeros: 1910 becomes
// 000.000.019-10 and is accepted.
TEST(CpfTest, ValidatesNumbersRestoringLeadingZeros)
{
    ScriptedInteraction noMessages;
    const std::vector<NumberCase> cases = {
        {11144477735.0, true},
        {1234567890.0, true},   // 012.345.678-90
        {1910.0, true},         // 000.000.019-10
        {11111111111.0, false},
        {0, false},
        {11144477736.0, false},
        {1234567891.0, false},
    };
    for (const NumberCase& c : cases) {
        TvoValidacaoCpf validacao(false);
        EXPECT_EQ(validacao.Validar(c.number), c.valid) << c.number;
    }
}

// ValidarCpf returns true once the mask is accepted, even when the check digits are wrong. With
// -45 the first digit already fails. With -36 the first passes and only the second fails. Calcular
// is true only when both hold.
TEST(CpfTest, FirstCheckDigitIsCheckedBeforeTheSecond)
{
    TvoValidacaoCpf validacao(false);

    ASSERT_TRUE(validacao.ValidarCpf(TvoString(QStringLiteral("111.444.777-45"))));
    EXPECT_FALSE(validacao.CalcularPrimeiroDigito());
    EXPECT_FALSE(validacao.Calcular());

    ASSERT_TRUE(validacao.ValidarCpf(TvoString(QStringLiteral("111.444.777-36"))));
    EXPECT_TRUE(validacao.CalcularPrimeiroDigito());
    EXPECT_FALSE(validacao.CalcularSegundoDigito());
    EXPECT_FALSE(validacao.Calcular());

    ASSERT_TRUE(validacao.ValidarCpf(11144477735.0));
    EXPECT_TRUE(validacao.Calcular());
}

// An input that is refused, zero or a wrong mask, returns false and leaves the digits from the
// last accepted load in place.
TEST(CpfTest, RefusedNumbersLeaveTheLoadedDigits)
{
    TvoValidacaoCpf validacao(false);
    ASSERT_TRUE(validacao.ValidarCpf(11144477735.0));
    EXPECT_FALSE(validacao.ValidarCpf(0.0));
    EXPECT_FALSE(validacao.ValidarCpf(TvoString(QStringLiteral("111.444.777/36"))));
    EXPECT_TRUE(validacao.Calcular()) << "still the number loaded first";
}

// A letter inside a correct mask gets past the mask check and fails in the number conversion. The
// error quotes the digits with the punctuation removed.
TEST(CpfTest, NonDigitsInTheMaskRaiseTheConversionErrorWithoutMessage)
{
    ScriptedInteraction noMessages;
    TvoValidacaoCpf validacao(true);
    try {
        validacao.Validar(QStringLiteral("111.444.7a7-35"));
        FAIL() << "expected a conversion error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'1114447a735' is not a valid floating point value");
    }
}

// Each Validar call shows exactly one Informacao verdict, five calls giving five messages, whether
// the input is refused for its mask, for being zero or for its digits.
TEST(CpfTest, ShowsOneVerdictPerValidarWhenMessagesAreOn)
{
    ScriptedInteraction script;
    script.Expect(MessageKind::Informacao, QStringLiteral("CPF Válido !!!"))
        .Expect(MessageKind::Informacao, QStringLiteral("CPF Inválido !!!"))
        .Expect(MessageKind::Informacao, QStringLiteral("CPF Inválido !!!"))
        .Expect(MessageKind::Informacao, QStringLiteral("CPF Inválido !!!"))
        .Expect(MessageKind::Informacao, QStringLiteral("CPF Válido !!!"));
    TvoValidacaoCpf validacao(true);
    EXPECT_TRUE(validacao.Validar(QStringLiteral("111.444.777-35")));
    EXPECT_FALSE(validacao.Validar(QStringLiteral("11144477735")));
    EXPECT_FALSE(validacao.Validar(0.0));
    EXPECT_FALSE(validacao.Validar(11144477736.0));
    EXPECT_TRUE(validacao.Validar(1234567890.0));
    EXPECT_EQ(script.Shown().size(), 5);

    // The digit operations alone never show anything.
    validacao.ValidarCpf(11144477736.0);
    validacao.Calcular();
}

// The same rules apply to CNPJ: the 2.3.3/4-2 mask is required, and a number is padded to fourteen
// digits (1234567000195 is 01.234.567/0001-95).
TEST(CnpjTest, ValidatesPunctuatedTextAndNumbers)
{
    ScriptedInteraction noMessages;
    const std::vector<TextCase> texts = {
        {"11.222.333/0001-81", true},
        {"01.234.567/0001-95", true},
        {"00.000.000/0000-00", false},  // zero
        {"11.222.333/0001-91", false},  // first check digit wrong
        {"11.222.333/0001-82", false},  // second check digit wrong
        {"11222333000181", false},      // the mask is required
        {"11.222.333-0001/81", false},
        {"11.222.333/0001-811", false},
    };
    for (const TextCase& c : texts) {
        TvoValidacaoCnpj validacao(false);
        EXPECT_EQ(validacao.Validar(QString::fromUtf8(c.text)), c.valid) << c.text;
    }

    const std::vector<NumberCase> numbers = {
        {11222333000181.0, true},
        {1234567000195.0, true},   // 01.234.567/0001-95
        {0, false},
        {11222333000182.0, false},
    };
    for (const NumberCase& c : numbers) {
        TvoValidacaoCnpj validacao(false);
        EXPECT_EQ(validacao.Validar(c.number), c.valid) << c.number;
    }
}

TEST(CpfCnpjTest, OneRepeatedDigitNeverPasses)
{
    ScriptedInteraction noMessages;
    for (char digit = '1'; digit <= '9'; ++digit) {
        const QString cpf(11, QLatin1Char(digit));
        // Builds the CPF mask 3.3.3-2 from the repeated digit; for '2' this gives 222.222.222-22.
        const QString cpfMasked = cpf.left(3) + u'.' + cpf.mid(3, 3) + u'.' + cpf.mid(6, 3) + u'-' + cpf.mid(9, 2);
        EXPECT_FALSE(TvoValidacaoCpf(false).Validar(cpfMasked)) << cpfMasked.toStdString();
        // The unmasked digits read as a number, e.g. 22222222222.0, are refused as well.
        EXPECT_FALSE(TvoValidacaoCpf(false).Validar(cpf.toDouble())) << cpfMasked.toStdString();

        const QString cnpj(14, QLatin1Char(digit));
        // The CNPJ mask 2.3.3/4-2; for '2' this gives 22.222.222/2222-22.
        const QString cnpjMasked = cnpj.left(2) + u'.' + cnpj.mid(2, 3) + u'.' + cnpj.mid(5, 3) + u'/'
            + cnpj.mid(8, 4) + u'-' + cnpj.mid(12, 2);
        EXPECT_FALSE(TvoValidacaoCnpj(false).Validar(cnpjMasked)) << cnpjMasked.toStdString();
        EXPECT_FALSE(TvoValidacaoCnpj(false).Validar(cnpj.toDouble())) << cnpjMasked.toStdString();
    }
}

TEST(CnpjTest, FirstCheckDigitIsCheckedBeforeTheSecond)
{
    TvoValidacaoCnpj validacao(false);

    ASSERT_TRUE(validacao.ValidarCnpj(TvoString(QStringLiteral("11.222.333/0001-91"))));
    EXPECT_FALSE(validacao.CalcularPrimeiroDigito());
    EXPECT_FALSE(validacao.Calcular());

    // Loading from the number 11222333000182 puts the error in the second check digit only.
    ASSERT_TRUE(validacao.ValidarCnpj(11222333000182.0));
    EXPECT_TRUE(validacao.CalcularPrimeiroDigito());
    EXPECT_FALSE(validacao.CalcularSegundoDigito());
    EXPECT_FALSE(validacao.Calcular());
}

TEST(CnpjTest, ShowsOneVerdictPerValidarWhenMessagesAreOn)
{
    ScriptedInteraction script;
    script.Expect(MessageKind::Informacao, QStringLiteral("CNPJ Válido !!!"))
        .Expect(MessageKind::Informacao, QStringLiteral("CNPJ Inválido !!!"))
        .Expect(MessageKind::Informacao, QStringLiteral("CNPJ Inválido !!!"));
    TvoValidacaoCnpj validacao(true);
    EXPECT_TRUE(validacao.Validar(QStringLiteral("11.222.333/0001-81")));
    EXPECT_FALSE(validacao.Validar(QStringLiteral("11222333000181")));
    // Fourteen ones are refused, and a message is still shown for them.
    EXPECT_FALSE(validacao.Validar(11111111111111.0));
}

// Only lengths eleven and fourteen are punctuated. Any other length, empty text included, comes
// back unchanged, and so do eleven blanks.
TEST(FormatarCpfCnpjTest, PunctuatesElevenAndFourteenDigits)
{
    struct Case {
        QString text;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"11144477735", "111.444.777-35"},
        {"01234567890", "012.345.678-90"},
        {"00000000000", "000.000.000-00"},
        {"11222333000181", "11.222.333/0001-81"},
        {"01234567000195", "01.234.567/0001-95"},
        {"1234567890", "1234567890"},
        {"123456789012", "123456789012"},
        {"123", "123"},
        {"", ""},
        {"   ", "   "},
        {QStringLiteral("\t\r\n"), QStringLiteral("\t\r\n")},
        {"           ", "           "},   // eleven blanks
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatar_CPF_CNPJ(c.text), c.expected) << c.text.toStdString();
}

// The length alone picks the mask. An already punctuated CPF has fourteen units, is taken as a
// CNPJ and fails to convert. The error quotes the whole text as it was given.
TEST(FormatarCpfCnpjTest, ElevenOrFourteenUnitsThatAreNotANumberRaise)
{
    // A CPF already punctuated has 14 units.
    for (const char* text : {"111.444.777-35", "1114447773a", "1122233300018x"}) {
        try {
            Formatar_CPF_CNPJ(QString::fromUtf8(text));
            ADD_FAILURE() << "expected a conversion error for " << text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message().toStdString(),
                      "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}
