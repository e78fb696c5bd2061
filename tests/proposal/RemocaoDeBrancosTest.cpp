// Where a value of the bid file counts as empty once its blanks are removed,
// the blanks are every character up to 0x20 (as for an empty field): a
// control character is blank, a no-break space is not.

#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

const QString kControle = QString(QChar(0x01));
const QString kNaoSeparavel = QString(QChar(0xA0));

int IndexOf(const QStringList& lines, const char* section)
{
    return static_cast<int>(lines.indexOf(QString::fromLatin1(section)));
}

} // namespace

TEST(RemocaoDeBrancosTest, DeterminationModeReadsAsZeroOnlyWhenBlank)
{
    struct Case {
        QString value;
        QString read;
    };
    const Case cases[] = {
        {QStringLiteral(" "), QStringLiteral("0")},
        {kControle, QStringLiteral("0")},
        {QStringLiteral(" ") + kControle + QStringLiteral("\t"), QStringLiteral("0")},
        {kNaoSeparavel, kNaoSeparavel},
        {QStringLiteral("1"), QStringLiteral("1")},
    };
    BidFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toUtf8().toHex().toStdString());
        QStringList lines = LinhasCompletas();
        QString& header = lines[IndexOf(lines, "#HEADER") + 1];
        header = WithColumn(header, 10, c.value);
        TProposta proposta;
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("apuracao.ovl"), lines)));
        EXPECT_EQ(Texto(proposta.mdHeader, "CODTIPOAPURACAO"), c.read);
    }
}

TEST(RemocaoDeBrancosTest, RegistryAndManufacturerOfAPricedItemAreMissingOnlyWhenBlank)
{
    const QString registro = QStringLiteral(
        "Por favor, preencha o campo \"Registro Anvisa\", que é obrigatório para os itens destacados em amarelo.");
    const QString fabricante = QStringLiteral(
        "Por favor, preencha o campo \"CNPJ Fabricante\", que é obrigatório para os itens destacados em amarelo.");
    struct Case {
        int column;
        QString value;
        QString message; // empty: the check lets the item pass
    };
    const Case cases[] = {
        {14, kControle, registro},
        {14, QStringLiteral(" \t"), registro},
        {14, kNaoSeparavel, QString()},
        {16, kControle, fabricante},
        {16, kNaoSeparavel, QString()},
    };
    BidFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.value.toUtf8().toHex().toStdString());
        QStringList lines = LinhasCompletas();
        // Lot 002 item 001: priced, both the registry and the manufacturer required.
        QString& item = lines[IndexOf(lines, "#BODY") + 3];
        item = WithColumn(item, c.column, c.value);
        TProposta proposta;
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("registro.ovl"), lines)));
        ScriptedInteraction script;
        if (!c.message.isEmpty())
            script.Expect(MessageKind::Informacao, c.message);
        EXPECT_EQ(proposta.ValidarRegistroAnvisaCnpj(), !c.message.isEmpty());
    }
}
