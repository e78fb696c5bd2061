/*
 * Tests for a table model that shows a product dataset's rows through a fixed list of columns to
 * Qt views. The fixture loads a sample bid file into a TProposta and builds the model over its
 * product data source with the eleven product columns. It also installs a row style that paints
 * highlighted products yellow. Tests drive the dataset directly through record position, lot
 * moves, filter switches and edit, post or cancel, then read back through the model's data, flags,
 * headers and signals. Each expectation therefore checks the model against the dataset's current
 * state.
 */
#include "TDataSetModel.h"

#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

const QBrush kCinza(Qt::lightGray);
const QBrush kAmarelo(Qt::yellow);

// Column indices in the order ColunasProduto returns them; cTotal is 10, which is why columnCount
// is 11.
enum Coluna { cItem, cNome, cQtde, cUnidade, cMaximo, cMarca, cModelo, cPreco, cRegistro, cCnpj, cTotal };

// The items grid: read-only columns in grey.
std::vector<TDataSetColumn> ColunasProduto()
{
    // Read-only columns get the grey brush. An empty caption leaves the header to the field's own
    // label, as the headers test expects for cNome.
    auto fixa = [](const char* field, const char* caption = "") {
        return TDataSetColumn{QString::fromLatin1(field), QString::fromUtf8(caption), false, kCinza};
    };
    // Editable columns carry a default QBrush, which the tests treat as no column colour, so the
    // row style can show through.
    auto editavel = [](const char* field, const char* caption = "") {
        return TDataSetColumn{QString::fromLatin1(field), QString::fromUtf8(caption), true, QBrush()};
    };
    return {fixa("ITEM", "Item"), fixa("NOMEPRODUTO"), fixa("QTDE"), fixa("UNIDADE"), fixa("PRECOMAXIMO"),
            editavel("MARCA"), editavel("MODELO"), editavel("PRECOUNITARIO"),
            editavel("REGISTROANVISA", "Registro Anvisa"), editavel("CNPJFABRICANTE"), fixa("TOTAL")};
}

class TDataSetModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The sample file must load before anything else; an ASSERT failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(proposta.LerArquivoProposta(files.Write(QStringLiteral("exemplo.ovl"), LinhasExemplo())));
        // The row style gets a row position and returns a brush only for products the bid marks as
        // highlighted; nullopt leaves the row unstyled.
        model.SetRowStyle([this](int position) -> std::optional<QBrush> {
            if (proposta.ProdutoDestacado(position))
                return kAmarelo;
            return std::nullopt;
        });
    }

    QVariant Data(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role);
    }
    // Returns the named field of the current product record, so what it reads depends on where the
    // dataset stands.
    TField& Produto(const char* field) { return proposta.mdProdutos.FieldByName(QString::fromLatin1(field)); }
    // A maximum of 0 lets any price through.
    void SemPrecoMaximo(int position)
    {
        // RecNo counts from 1 while model rows count from 0, so position 1 is record 2.
        proposta.mdProdutos.SetRecNo(position + 1);
        proposta.mdProdutos.Edit();
        Produto("PRECOMAXIMO").SetAsFloat(0);
        proposta.mdProdutos.Post();
    }
    void IrParaSegundoLote()
    {
        // Moving the lot does not refilter by itself, as RowsFollowTheLotFilter shows, so the
        // filter is switched off and on to re-evaluate it against the new lot.
        proposta.mdLotes.Next();
        proposta.mdProdutos.SetFiltered(false);
        proposta.mdProdutos.SetFiltered(true);
    }

    BidFiles files;
    TProposta proposta;
    // Declared after proposta, so it is built over an existing data source and destroyed before
    // it.
    TDataSetModel model{proposta.dsProdutos, ColunasProduto()};
};

TEST_F(TDataSetModelTest, HeadersTakeTheGivenCaptionOrTheFieldsLabel)
{
    ASSERT_EQ(model.columnCount(), 11);
    // Given captions (Item, Registro Anvisa) are mixed with empty ones that fall back to the
    // field's display label.
    const std::vector<std::pair<int, QString>> cases = {
        {cItem, QStringLiteral("Item")},
        {cNome, QStringLiteral("Nome")},
        {cMaximo, QStringLiteral("Preço Un.Máx.")},
        {cPreco, QStringLiteral("Preço Unitário")},
        {cRegistro, QStringLiteral("Registro Anvisa")},
        {cTotal, QStringLiteral("Preço Total")},
    };
    for (const auto& [column, caption] : cases)
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), caption) << column;
}

TEST_F(TDataSetModelTest, AColumnWhoseFieldTheTableLacksStaysEmpty)
{
    // The second column names DATASAIDA, a field the product table lacks, and marks it editable
    // anyway.
    TDataSetModel lista(proposta.dsProdutos, {{QStringLiteral("ITEM"), {}, false, {}},
                                              {QStringLiteral("DATASAIDA"), QStringLiteral("Data saída"), true, {}}});
    EXPECT_EQ(lista.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data saída"));
    EXPECT_EQ(lista.index(0, 0).data().toString(), QStringLiteral("001"));
    // The missing field yields an invalid QVariant, and its column is not editable despite its
    // flag, so setData refuses a value.
    EXPECT_FALSE(lista.index(0, 1).data().isValid());
    EXPECT_FALSE(lista.flags(lista.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(lista.setData(lista.index(0, 1), QStringLiteral("01/01/2020")));
}

TEST_F(TDataSetModelTest, RowsFollowTheLotFilterWithAResetEachTime)
{
    // Through the window's data source and through one of the model's own.
    TDataSetModel proprio(proposta.mdProdutos, ColunasProduto());
    EXPECT_EQ(proprio.DataSource().DataSet(), &proposta.mdProdutos);
    // The same sequence runs against the model over the window's data source and against one built
    // directly on the dataset.
    for (TDataSetModel* m : {&model, &proprio}) {
        int resets = 0;
        const QMetaObject::Connection connection =
            QObject::connect(m, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        EXPECT_EQ(m->rowCount(), 2);
        proposta.mdLotes.Next();
        // The first lot shows 2 products; moving to the next lot alone still shows 2.
        EXPECT_EQ(m->rowCount(), 2) << "the filter is evaluated when switched";
        proposta.mdProdutos.SetFiltered(false);
        EXPECT_EQ(m->rowCount(), 3);
        proposta.mdProdutos.SetFiltered(true);
        // Unfiltered, all 3 products show; refiltered on the second lot, only 1.
        ASSERT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->data(m->index(0, cNome)).toString(), QStringLiteral("LUVA DE PROCEDIMENTO"));
        // Two resets, one per filter switch; the lot move alone emitted none.
        EXPECT_EQ(resets, 2);
        // Disconnects before restoring the first lot, so the next model starts from the same state
        // and these resets go uncounted.
        QObject::disconnect(connection);
        proposta.mdLotes.First();
        proposta.mdProdutos.SetFiltered(false);
        proposta.mdProdutos.SetFiltered(true);
    }
}

TEST_F(TDataSetModelTest, CellsShowTheFieldsDisplayTexts)
{
    struct Case {
        int row;
        int column;
        QString text;
    };
    // Display texts use comma decimals and dot thousands, e.g. 1.000,00; an empty marca reads as
    // an empty string.
    const std::vector<Case> cases = {
        {0, cItem, QStringLiteral("001")},         {0, cQtde, QStringLiteral("500,00")},
        {0, cPreco, QStringLiteral("0,85")},       {0, cTotal, QStringLiteral("425,00")},
        {0, cMarca, QStringLiteral("Marca A")},    {1, cQtde, QStringLiteral("1.000,00")},
        {1, cMaximo, QStringLiteral("0,45")},      {1, cMarca, QString()},
        {1, cNome, QStringLiteral("LÁPIS PRETO Nº 2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Data(c.row, c.column).toString(), c.text) << c.row << "," << c.column;
    // The price column is right-aligned and vertically centred; the name column gives no alignment
    // at all.
    EXPECT_EQ(Data(0, cPreco, Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(Data(0, cNome, Qt::TextAlignmentRole).isValid());
}

TEST_F(TDataSetModelTest, PriceIsEditedInItsEditFormatOnAnyRow)
{
    // Row 1's maximum price would refuse 1234,5, so the maximum is cleared first.
    SemPrecoMaximo(1);
    ASSERT_TRUE(model.setData(model.index(1, cPreco), QStringLiteral("1234,5")));
    // setData leaves the row in edit; PostPending commits it before the value is read back.
    ASSERT_TRUE(model.PostPending());
    EXPECT_EQ(Data(1, cPreco).toString(), QStringLiteral("1.234,50"));
    // The current row is formatted by the field, the others by the model.
    for (int current : {0, 1}) {
        proposta.mdProdutos.SetRecNo(current + 1);
        EXPECT_EQ(Data(0, cPreco, Qt::EditRole).toString(), QStringLiteral("0,85")) << current;
        EXPECT_EQ(Data(1, cPreco, Qt::EditRole).toString(), QStringLiteral("1234,50")) << current;
        EXPECT_EQ(Data(1, cMarca, Qt::EditRole).toString(), QString()) << current;
        EXPECT_EQ(Data(0, cMarca, Qt::EditRole).toString(), QStringLiteral("Marca A")) << current;
    }
}

TEST_F(TDataSetModelTest, StoredPriceMovesToTheRowAndTheLotTotalFollowsThePost)
{
    SemPrecoMaximo(1);
    // Starting on row 0 means that editing row 1 has to move the current record.
    proposta.mdProdutos.First();
    QStringList totais;
    proposta.OnTotalLote = [&totais](const QString& total) { totais << total; };
    std::vector<int> correntes;
    QObject::connect(&model, &TDataSetModel::currentRowChanged, [&correntes](int row) { correntes.push_back(row); });
    std::vector<int> alteradas;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&alteradas](const QModelIndex& from, const QModelIndex& to) {
                         EXPECT_EQ(from.column(), 0);
                         EXPECT_EQ(to.column(), cTotal);
                         alteradas.push_back(from.row());
                     });

    // Editing row 1 moves the current record there, with a single currentRowChanged(1), and leaves
    // it in edit without posting.
    ASSERT_TRUE(model.setData(model.index(1, cPreco), QStringLiteral("0,50")));
    EXPECT_EQ(correntes, std::vector<int>({1}));
    EXPECT_EQ(proposta.mdProdutos.State(), TDataSetState::dsEdit);
    // Row 1's quantity of 1.000 times the pending 0,50 gives 500,00.
    EXPECT_EQ(Data(1, cTotal).toString(), QStringLiteral("500,00")) << "the pending row shows its new values";
    // The lot total is only reported when the edit is posted.
    EXPECT_TRUE(totais.isEmpty());

    ASSERT_TRUE(model.PostPending());
    EXPECT_EQ(proposta.mdProdutos.State(), TDataSetState::dsBrowse);
    // Row 0's 425,00 plus row 1's 500,00 gives 925,00.
    EXPECT_EQ(totais, QStringList({QStringLiteral("925,00")}));
    EXPECT_EQ(Produto("PRECOUNITARIO").AsFloat(), 0.5);
    // Each dataChanged spans the whole row, column 0 to cTotal as the lambda checks, and fires
    // twice for row 1.
    EXPECT_EQ(alteradas, std::vector<int>({1, 1})) << "the stored value, then the post";
}

TEST_F(TDataSetModelTest, RefusedPriceIsShownAndTheOldOneStays)
{
    struct Case {
        QString text;
        MessageKind kind;
        QString message;
    };
    // A non-number is an error; 1,21 is above row 0's maximum and gives a warning. The script is
    // told to expect each message.
    const std::vector<Case> cases = {
        {QStringLiteral("dez"), MessageKind::Erro, QStringLiteral("'dez' is not a valid floating point value")},
        {QStringLiteral("1,21"), MessageKind::Aviso,
         QStringLiteral("O Preço Unitário não pode ser maior que o Preço Un.Máx.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starting from the last record means the refused edit still has to move to row 0.
        proposta.mdProdutos.Last();
        {
            ScriptedInteraction script;
            script.Expect(c.kind, c.message);
            EXPECT_FALSE(model.setData(model.index(0, cPreco), c.text));
        }
        // After a refusal the dataset stays on row 0 in edit with the old 0,85; Cancel ends that
        // edit before the next case.
        EXPECT_EQ(proposta.mdProdutos.CurrentPosition(), 0);
        EXPECT_EQ(proposta.mdProdutos.State(), TDataSetState::dsEdit);
        EXPECT_EQ(Data(0, cPreco).toString(), QStringLiteral("0,85"));
        EXPECT_EQ(Produto("PRECOUNITARIO").AsFloat(), 0.85);
        proposta.mdProdutos.Cancel();
    }
}

TEST_F(TDataSetModelTest, OnlyEditableColumnsTakeValues)
{
    // Only the five editable columns get ItemIsEditable, and every column stays enabled.
    for (int column = 0; column < model.columnCount(); ++column) {
        const bool editable = column == cMarca || column == cModelo || column == cPreco || column == cRegistro
                              || column == cCnpj;
        EXPECT_EQ(model.flags(model.index(0, column)).testFlag(Qt::ItemIsEditable), editable) << column;
        EXPECT_TRUE(model.flags(model.index(0, column)).testFlag(Qt::ItemIsEnabled)) << column;
    }
    // setData on a read-only column returns false and does not put the dataset into edit.
    EXPECT_FALSE(model.setData(model.index(0, cQtde), QStringLiteral("7")));
    EXPECT_EQ(proposta.mdProdutos.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Data(0, cQtde).toString(), QStringLiteral("500,00"));
}

TEST_F(TDataSetModelTest, ColumnBrushWinsOverTheRowStyle)
{
    // On the first lot no row is highlighted: editable columns have no background while the
    // read-only ones are grey.
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Data(row, cItem, Qt::BackgroundRole).value<QBrush>(), kCinza) << row;
        EXPECT_FALSE(Data(row, cMarca, Qt::BackgroundRole).isValid()) << row;
    }
    IrParaSegundoLote();
    ASSERT_EQ(model.rowCount(), 1);
    // The second lot's one product is highlighted. Yellow shows in editable columns, but read-only
    // columns keep grey, so the column brush overrides the row style.
    EXPECT_EQ(Data(0, cMarca, Qt::BackgroundRole).value<QBrush>(), kAmarelo);
    EXPECT_EQ(Data(0, cRegistro, Qt::BackgroundRole).value<QBrush>(), kAmarelo);
    EXPECT_EQ(Data(0, cItem, Qt::BackgroundRole).value<QBrush>(), kCinza);
    EXPECT_EQ(Data(0, cTotal, Qt::BackgroundRole).value<QBrush>(), kCinza);
}

} // namespace
