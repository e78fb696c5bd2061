// Random documents written by the writer and read back by the reader land in
// the same tables, apart from the differences the file format implies.

#include "TEscritorProposta.h"
#include "TvoTextFile.h"
#include "proposal/PropostaTestSupport.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Seeded from the test's loop counter through std::mt19937, so each of the 30 documents is the
// same on every run and a failure can be replayed from the seed SCOPED_TRACE prints.
class RandomValues {
public:
    explicit RandomValues(unsigned seed) : engine_(seed) {}

    // Both bounds are inclusive, as std::uniform_int_distribution draws them; Chance(15) is true
    // when a draw from 1 to 100 is at most 15.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }

    // Texts with what the format escapes or must keep: separators, escape
    // look-alikes, line breaks and accented letters.
    QString Text(int maxLength, bool separators, bool breaks)
    {
        // Pieces such as "#", "#12" and single digits can join into text that matches the writer's
        // escapes, e.g. "#12" followed by "4" gives "#124".
        static const QStringList pieces = {
            QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral(" "), QStringLiteral("ção"), QStringLiteral("É"),
            QStringLiteral("ü"), QStringLiteral("º"), QStringLiteral("€"), QStringLiteral("1"), QStringLiteral("#"),
            QStringLiteral("#12"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("."),
            QStringLiteral(","), QStringLiteral("-"),
        };
        QString text;
        // Zero to eight parts, so the text may be empty. Each part is "|" one time in ten when
        // separators are allowed, a line break one time in ten when breaks are allowed, and
        // otherwise a random piece; a kind that is not allowed becomes a piece too.
        const int parts = Int(0, 8);
        for (int i = 0; i < parts; ++i) {
            const int kind = Int(0, 9);
            if (separators && kind == 0)
                text += QLatin1Char('|');
            else if (breaks && kind == 1)
                text += Chance(50) ? QStringLiteral("\r\n") : QStringLiteral("\n");
            else
                text += pieces[Int(0, int(pieces.size()) - 1)];
        }
        // The cut comes after building, so it can split a multi-character piece or a "\r\n" pair,
        // leaving a lone "\r".
        return text.left(maxLength);
    }

    // Up to four decimals, or nothing at all.
    QVariant Amount()
    {
        if (Chance(15))
            return QVariant();
        // A whole number from 0 to 99,999,999 divided by 10,000, so at most 9999.9999; e.g.
        // 1,234,567 gives 123.4567.
        return QVariant(double(Int(0, 99'999'999)) / 10'000.0);
    }

private:
    std::mt19937 engine_;
};

// What a value looks like after the writer escaped it and the reader
// unescaped it: the escapes are not told apart from typed look-alikes.
QString ThroughFile(QString text, bool breaks)
{
    // Every "\r", "\n" and "|" is escaped and every "#13", "#10" and "#124" is then turned back,
    // typed ones included; e.g. the pieces "#", "1" and "0" give "#10", which comes back as "\n".
    if (breaks) {
        text.replace(QLatin1Char('\r'), QStringLiteral("#13")).replace(QLatin1Char('\n'), QStringLiteral("#10"));
        text.replace(QLatin1Char('|'), QStringLiteral("#124"));
        return text.replace(QStringLiteral("#13"), QStringLiteral("\r"))
            .replace(QStringLiteral("#10"), QStringLiteral("\n"))
            .replace(QStringLiteral("#124"), QStringLiteral("|"));
    }
    // Without line breaks only "|" is escaped, so a typed "#124" returns as "|" while "#13" and
    // "#10" stay as typed.
    return text.replace(QLatin1Char('|'), QStringLiteral("#124")).replace(QStringLiteral("#124"), QStringLiteral("|"));
}

// Writes into the current record, which must already be in insert or edit state.
void Set(TDataSet& table, const char* field, const QVariant& value)
{
    table.FieldByName(QString::fromLatin1(field)).SetValue(value);
}

// Notices of the save (lots without prices) are acknowledged.
class AcceptNotices : public InteractionHandler {
public:
    // Installs itself at construction and puts back the previous handler at destruction, so it
    // answers only inside the test body.
    AcceptNotices() : previous_(InstallInteractionHandler(this)) {}
    ~AcceptNotices() override { InstallInteractionHandler(previous_); }
    int Show(const MessageRequest& request) override
    {
        // Any message other than an information notice fails the test; every request gets mrOk.
        EXPECT_EQ(request.kind, MessageKind::Informacao) << request.text.toStdString();
        return mrOk;
    }

private:
    InteractionHandler* previous_;
};

class RoundTripTest : public testing::Test {
protected:
    // Items are only ever created while loading.
    static void Fill(TProposta& proposta, RandomValues& random)
    {
        // The flag stays set for the whole fill and is cleared only after the last item is posted.
        proposta.carregando = true;
        TDataSet& header = proposta.mdHeader;
        header.Append();
        Set(header, "CODENTIDADE", random.Int(0, 999'999));
        Set(header, "NOMEENTIDADE", random.Text(70, false, false));
        Set(header, "CODLICITACAO", random.Int(0, 999'999));
        Set(header, "EXERCICIO", random.Int(2000, 2030));
        Set(header, "CODTIPOLICITACAO", random.Int(0, 11));
        Set(header, "NATUREZAPROCEDIMENTO", random.Chance(20) ? QVariant() : QVariant(random.Int(1, 2)));
        Set(header, "CODTIPOAPURACAO", QString::number(random.Int(0, 2)));
        Set(header, "OBRIGATORIOCONTABANCO", QString::number(random.Int(0, 1)));
        header.Post();

        TDataSet& lots = proposta.mdLotes;
        TDataSet& items = proposta.mdProdutos;
        // Lot codes are 7, 14, 21 and 28, not the lot's position, and each item repeats its lot's
        // code and name; the comparison expects them back as written.
        const int lotCount = random.Int(1, 4);
        for (int lot = 1; lot <= lotCount; ++lot) {
            const QString lotName = random.Text(80, false, false);
            lots.Append();
            Set(lots, "CODLOTE", lot * 7);
            Set(lots, "NOMELOTE", lotName);
            lots.Post();
            const int itemCount = random.Int(1, 6);
            for (int item = 1; item <= itemCount; ++item) {
                items.Append();
                Set(items, "CODLOTE", lot * 7);
                Set(items, "NOMELOTE", lotName);
                Set(items, "ITEM", item);
                // A null group or subgroup reads back as empty text, since the comparison uses
                // toString on both sides.
                Set(items, "CODGRUPO", random.Chance(10) ? QVariant() : QVariant(random.Int(0, 99)));
                Set(items, "CODSUBGRUPO", random.Chance(10) ? QVariant() : QVariant(random.Int(0, 99)));
                Set(items, "CODPRODUTO", random.Int(0, 9999));
                Set(items, "NOMEPRODUTO", random.Text(100, true, false));
                Set(items, "QTDE", random.Amount());
                Set(items, "UNIDADE", random.Text(7, false, false));
                Set(items, "MARCA", random.Text(80, true, false));
                Set(items, "PRECOUNITARIO", random.Amount());
                Set(items, "PRECOMAXIMO", random.Amount());
                Set(items, "DESCRICAO", random.Text(400, true, true));
                Set(items, "DESCRICAOCOMPLEMENTAR", random.Text(400, true, true));
                Set(items, "MODELO", random.Text(40, true, false));
                Set(items, "REGISTROANVISA", random.Text(30, false, false));
                Set(items, "FLAGEXIGEREGISTROANVISA", QString::number(random.Int(0, 1)));
                Set(items, "CNPJFABRICANTE", random.Text(20, false, false));
                Set(items, "FLAGEXIGECNPJFABRICANTE", QString::number(random.Int(0, 1)));
                items.Post();
            }
        }
        proposta.carregando = false;
        // Drawn at random so both values of the flag go through the file.
        proposta.exigeQuadroSocietario = random.Chance(50);
    }

    // Records are matched by position and fields by index, so both tables must hold records in the
    // same order and declare fields in the same order; expected() maps each written value to the
    // text the reader should give.
    static void Compare(const char* tableName, TDataSet& written, TDataSet& read, const QStringList& skipped,
                 const std::function<QString(const TField&, const QVariant&)>& expected)
    {
        SCOPED_TRACE(tableName);
        ASSERT_EQ(read.RecordCount(), written.RecordCount());
        for (int position = 0; position < written.RecordCount(); ++position) {
            for (int i = 0; i < written.FieldCount(); ++i) {
                const TField& field = written.Fields(i);
                // Calculated fields are skipped, and so is any name in skipped.
                if (field.IsCalculated() || skipped.contains(field.FieldName()))
                    continue;
                const QVariant before = written.ValueAt(position, field);
                const QVariant after = read.ValueAt(position, read.Fields(i));
                EXPECT_EQ(after.toString().toStdString(), expected(field, before).toStdString())
                    << field.FieldName().toStdString() << " at row " << position;
            }
        }
    }

    BidFiles files;
};

TEST_F(RoundTripTest, RandomDocumentsComeBackAsTheyWereWritten)
{
    AcceptNotices notices;
    const QStringList numbersWrittenAsZero = {QStringLiteral("QTDE"), QStringLiteral("PRECOUNITARIO"),
                                              QStringLiteral("PRECOMAXIMO")};
    const auto item = [&](const TField& field, const QVariant& before) {
        const QString name = field.FieldName();
        if (numbersWrittenAsZero.contains(name))
            return QVariant(before.toDouble()).toString();
        // Covers DESCRICAO and DESCRICAOCOMPLEMENTAR, the two fields filled with line breaks.
        if (name.startsWith(QLatin1String("DESCRICAO")))
            return ThroughFile(before.toString(), true);
        if (name == QLatin1String("NOMEPRODUTO") || name == QLatin1String("MARCA") || name == QLatin1String("MODELO"))
            return ThroughFile(before.toString(), false);
        return before.toString();
    };
    const auto asWritten = [](const TField&, const QVariant& before) { return before.toString(); };

    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        RandomValues random(seed);
        TProposta written;
        Fill(written, random);
        const QString path = files.Path(QStringLiteral("ida-e-volta.ovl"));
        {
            TvoTextFile file(path, QStringLiteral("w"));
            TEscritorProposta(written).Escrever(file);
        }
        TProposta read;
        ASSERT_TRUE(read.LerArquivoProposta(path));
        // Lifts the lot filter on both proposals, so Compare sees the items of every lot.
        const TProdutosSemFiltro todosEscritos(written);
        const TProdutosSemFiltro todosLidos(read);
        Compare("mdHeader", written.mdHeader, read.mdHeader, {}, asWritten);
        Compare("mdLotes", written.mdLotes, read.mdLotes, {}, asWritten);
        Compare("mdProdutos", written.mdProdutos, read.mdProdutos, {}, item);
        EXPECT_EQ(read.exigeQuadroSocietario, written.exigeQuadroSocietario);
    }
}

} // namespace
