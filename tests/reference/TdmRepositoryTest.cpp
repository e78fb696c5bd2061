/*
 * Checks the reference tables a TdmRepository holds, reading them through the TDataSet cursor
 * calls (First, Eof, Next, FieldByName). The city table already has its rows on construction, but
 * its CIDADEUF column stays empty until CarregarCidades rebuilds the table, fills that column and
 * sorts by it. LocalizarCidadeUF then looks up a whole "Name - UF" text, moves the city table's
 * current row and writes the match into the caller's fields. Banks and the small lists start empty
 * and are filled by their Carregar methods, which may be called more than once. Each test builds
 * its own repository.
 */
#include "TdmRepository.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads the named field of the table's current row as a std::string, so comparisons and gtest
// failure messages work on plain strings; the field name is passed as a Latin-1 C string.
std::string Text(const TDataSet& table, const char* field)
{
    return table.FieldByName(QString::fromLatin1(field)).AsString().toStdString();
}

// Every row of a table as (CODIGO, NOME), in table order.
std::vector<std::pair<std::string, std::string>> CodigosNomes(TDataSet& table)
{
    // Walking the table moves its cursor, which is left past the last row, so a caller that then
    // needs a current row must reposition it first, as the bank test does with Locate.
    std::vector<std::pair<std::string, std::string>> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.emplace_back(Text(table, "CODIGO"), Text(table, "NOME"));
    return rows;
}

TEST(TdmRepositoryCidades, RowsPerUfAreTheMunicipalitiesPlusExterior)
{
    // Twenty-eight codes, "EX" among them with a single row; their counts add up to 22 + 102 + … +
    // 139 = 5565, which is the total checked at the end.
    const std::map<std::string, int> expected = {
        {"AC", 22},  {"AL", 102}, {"AM", 62},  {"AP", 16},  {"BA", 417}, {"CE", 184}, {"DF", 1},
        {"ES", 78},  {"EX", 1},   {"GO", 246}, {"MA", 217}, {"MG", 853}, {"MS", 78},  {"MT", 141},
        {"PA", 143}, {"PB", 223}, {"PE", 185}, {"PI", 223}, {"PR", 399}, {"RJ", 92},  {"RN", 167},
        {"RO", 52},  {"RR", 15},  {"RS", 496}, {"SC", 293}, {"SE", 75},  {"SP", 645}, {"TO", 139},
    };
    TdmRepository repository;
    std::map<std::string, int> counted;
    TDataSet& cidades = repository.memCidade;
    for (cidades.First(); !cidades.Eof(); cidades.Next())
        ++counted[Text(cidades, "UF")];
    for (const auto& [uf, count] : expected)
        EXPECT_EQ(counted[uf], count) << uf;
    EXPECT_EQ(counted.size(), expected.size());
    EXPECT_EQ(cidades.RecordCount(), 5565);
}

TEST(TdmRepositoryCidades, NamesAreMendedShortAndUniquePerState)
{
    TdmRepository repository;
    TDataSet& cidades = repository.memCidade;
    // Right after construction the first row is already Abadia de Goiás in GO, but its CIDADEUF is
    // still empty; only CarregarCidades fills that column, as the next test shows.
    cidades.First();
    EXPECT_EQ(Text(cidades, "NOME"), "Abadia de Goiás");
    EXPECT_EQ(Text(cidades, "UF"), "GO");
    EXPECT_EQ(Text(cidades, "CIDADEUF"), "");

    qsizetype longest = 0;
    std::set<std::pair<QString, QString>> seen;
    std::set<std::string> mended;
    // Starts from the row positioned above, so the first city is checked too.
    for (; !cidades.Eof(); cidades.Next()) {
        const QString nome = cidades.FieldByName(QStringLiteral("NOME")).AsString();
        const QString uf = cidades.FieldByName(QStringLiteral("UF")).AsString();
        longest = std::max(longest, nome.size());
        EXPECT_FALSE(nome.contains(u'`')) << nome.toStdString();
        // The key is the case-folded name together with its UF: "X" and "x" in one state collide,
        // while the same name in two states is allowed.
        EXPECT_TRUE(seen.insert({nome.toCaseFolded(), uf}).second) << nome.toStdString() << " - " << uf.toStdString();
        // Each of the three composed texts must come out of MontarCidadeUF at least once; the set
        // ignores repeats, so a size of 3 means all three were found.
        const std::string cidadeUF = TdmRepository::MontarCidadeUF(nome, uf).toStdString();
        if (cidadeUF == "Olho d'Água - PB" || cidadeUF == "Barro Preto - BA" || cidadeUF == "Nova Nazaré - MT")
            mended.insert(cidadeUF);
    }
    // Length is counted in QString (UTF-16) units; the longest city name has exactly 32.
    EXPECT_EQ(longest, 32);
    EXPECT_EQ(mended.size(), 3u);
}

TEST(TdmRepositoryCidades, CarregarCidadesRestoresTheListAndSortsByCidadeUF)
{
    TdmRepository repository;
    TDataSet& cidades = repository.memCidade;
    // Changes made since are discarded by the rebuild.
    cidades.First();
    // Alters the first row and appends a row with UF "XX"; after the reload the count must be 5565
    // again and no name may read "Alterada".
    cidades.Edit();
    cidades.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Alterada"));
    cidades.Post();
    cidades.Append();
    cidades.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Nova"));
    cidades.FieldByName(QStringLiteral("UF")).SetAsString(QStringLiteral("XX"));
    cidades.Post();

    repository.CarregarCidades();
    EXPECT_EQ(cidades.SortedField(), QStringLiteral("CIDADEUF"));
    EXPECT_EQ(cidades.RecordCount(), 5565);

    // pt-BR collation ignoring case; since each CIDADEUF must compare strictly greater than the
    // one before, two rows that compare equal would also fail. The empty starting value sorts
    // before any name.
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QString previous;
    // Each text is erased when met, so an empty set at the end means all three were present.
    std::set<std::string> wanted = {"Abadia de Goiás - GO", "São Paulo - SP", "Exterior - EX"};
    for (cidades.First(); !cidades.Eof(); cidades.Next()) {
        const QString nome = cidades.FieldByName(QStringLiteral("NOME")).AsString();
        const QString uf = cidades.FieldByName(QStringLiteral("UF")).AsString();
        const QString cidadeUF = cidades.FieldByName(QStringLiteral("CIDADEUF")).AsString();
        ASSERT_EQ(cidadeUF, nome + QStringLiteral(" - ") + uf);
        ASSERT_LT(collator.compare(previous, cidadeUF), 0) << cidadeUF.toStdString();
        EXPECT_NE(nome, QStringLiteral("Alterada"));
        wanted.erase(cidadeUF.toStdString());
        previous = cidadeUF;
    }
    EXPECT_TRUE(wanted.empty());
    cidades.First();
    EXPECT_EQ(Text(cidades, "CIDADEUF"), "Abadia de Goiás - GO");
}

TEST(TdmRepositoryCidades, LocalizarCidadeUFMatchesTheWholeTextIgnoringCase)
{
    struct Case {
        const char16_t* text;
        const char* cidade;
        const char* uf;
    };
    // A trailing space, a cut UF, a missing " - UF" and empty text all fail, and each failure must
    // leave both fields holding empty strings rather than null.
    const Case cases[] = {
        {u"são paulo - sp", "São Paulo", "SP"},
        {u"SÃO PAULO - SP", "São Paulo", "SP"},
        {u"Exterior - EX", "Exterior", "EX"},
        {u"São Paulo - SP ", "", ""},
        {u"São Paulo - S", "", ""},
        {u"São Paulo", "", ""},
        {u"", "", ""},
    };
    TdmRepository repository;
    repository.CarregarCidades();
    // Stands in for the supplier table, with CIDADE 80 and UF 2 wide; Append puts it into insert
    // state, so the fields can be set.
    TDataSet target(QStringLiteral("mdFornecedor"));
    TField& cidade = target.AddField(QStringLiteral("CIDADE"), TFieldType::ftWideString, 80);
    TField& uf = target.AddField(QStringLiteral("UF"), TFieldType::ftWideString, 2);
    target.Open();
    target.Append();
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // Reset before each case, so a failed lookup is seen to overwrite "antes" and "AA" with
        // empty text instead of leaving them.
        cidade.SetAsString(QStringLiteral("antes"));
        uf.SetAsString(QStringLiteral("AA"));
        repository.LocalizarCidadeUF(text, cidade, uf);
        EXPECT_EQ(cidade.AsString().toStdString(), c.cidade);
        EXPECT_EQ(uf.AsString().toStdString(), c.uf);
        EXPECT_FALSE(cidade.IsNull());
        // On a match, the repository's city table is left on the found row.
        if (*c.cidade) {
            EXPECT_EQ(Text(repository.memCidade, "NOME"), c.cidade);
        }
    }
}

// The cities are read once for every repository; each table keeps its own
// current row, and finds cities only once loaded.
TEST(TdmRepositoryCidades, RepositoriesHoldTheSameCitiesEachWithItsOwnCurrentRow)
{
    TDataSet target(QStringLiteral("mdFornecedor"));
    TField& cidade = target.AddField(QStringLiteral("CIDADE"), TFieldType::ftWideString, 80);
    TField& uf = target.AddField(QStringLiteral("UF"), TFieldType::ftWideString, 2);
    target.Open();
    target.Append();
    TdmRepository primeiro;
    TdmRepository segundo;
    // Called before any CarregarCidades, the lookup finds nothing and empties the field.
    primeiro.LocalizarCidadeUF(QStringLiteral("São Paulo - SP"), cidade, uf);
    EXPECT_EQ(cidade.AsString(), QString());

    primeiro.CarregarCidades();
    segundo.CarregarCidades();
    std::vector<QStringList> linhas;
    for (TdmRepository* repository : {&primeiro, &segundo}) {
        TDataSet& cidades = repository->memCidade;
        QStringList textos;
        // The CIDADEUF text at every position of each repository is collected, and the two lists
        // must be identical.
        for (int position = 0; position < cidades.RecordCount(); ++position)
            textos << cidades.TextAt(position, cidades.FieldByName(QStringLiteral("CIDADEUF")));
        linhas.push_back(textos);
    }
    EXPECT_EQ(linhas[0].size(), 5565);
    EXPECT_EQ(linhas[1], linhas[0]);

    // Snapshot of segundo's current row; a lookup through primeiro must leave it where it was.
    const std::string antes = Text(segundo.memCidade, "CIDADEUF");
    primeiro.LocalizarCidadeUF(QStringLiteral("são paulo - sp"), cidade, uf);
    EXPECT_EQ(Text(primeiro.memCidade, "CIDADEUF"), "São Paulo - SP");
    EXPECT_EQ(Text(segundo.memCidade, "CIDADEUF"), antes);
    segundo.LocalizarCidadeUF(QStringLiteral("Exterior - EX"), cidade, uf);
    EXPECT_EQ(Text(segundo.memCidade, "CIDADEUF"), "Exterior - EX");
    EXPECT_EQ(Text(primeiro.memCidade, "CIDADEUF"), "São Paulo - SP");
}

TEST(TdmRepositoryBancos, HoldsTheBanksInCodeOrderOnceHoweverOftenLoaded)
{
    TdmRepository repository;
    // Unlike the cities, the bank table has no rows until CarregarBancos runs.
    EXPECT_TRUE(repository.memBanco.IsEmpty());
    // Loading twice must still give 174 rows, with no duplicates.
    repository.CarregarBancos();
    repository.CarregarBancos();
    const auto bancos = CodigosNomes(repository.memBanco);
    ASSERT_EQ(bancos.size(), 174u);

    int previousCode = 0;
    std::map<std::string, std::vector<int>> codesByName;
    for (const auto& [codigo, nome] : bancos) {
        // Codes rise as numbers, not as text: "62" must come before "237", though "237" sorts
        // first as a string.
        const int code = std::stoi(codigo);
        EXPECT_GT(code, previousCode) << nome;
        previousCode = code;
        // Each NOME is "<code> - <abbreviation>", e.g. "237 - BRADESCO".
        const std::string prefix = codigo + " - ";
        ASSERT_EQ(nome.substr(0, prefix.size()), prefix);
        const std::string abbreviation = nome.substr(prefix.size());
        EXPECT_FALSE(abbreviation.empty()) << nome;
        codesByName[abbreviation].push_back(code);
    }
    // Two abbreviations belong to two codes each; every other abbreviation belongs to exactly one.
    for (const auto& [abbreviation, codes] : codesByName) {
        if (abbreviation == "FINANCIAL")
            EXPECT_EQ(codes, (std::vector<int>{199, 473}));
        else if (abbreviation == "ABN AMRO")
            EXPECT_EQ(codes, (std::vector<int>{275, 356}));
        else
            EXPECT_EQ(codes.size(), 1u) << abbreviation;
    }
    EXPECT_EQ(bancos.front(), (std::pair<std::string, std::string>{"1", "1 - BB"}));
    EXPECT_EQ(bancos.back(), (std::pair<std::string, std::string>{"757", "757 - KEB"}));

    // Locate moves the cursor to the matching CODIGO, so Text then reads that bank's row.
    ASSERT_TRUE(repository.memBanco.Locate(QStringLiteral("CODIGO"), QStringLiteral("237")));
    EXPECT_EQ(Text(repository.memBanco, "NOME"), "237 - BRADESCO");
    ASSERT_TRUE(repository.memBanco.Locate(QStringLiteral("CODIGO"), QStringLiteral("62")));
    EXPECT_EQ(Text(repository.memBanco, "NOME"), "62 - BANCO1.NET");
}

TEST(TdmRepositoryListas, SmallListsHoldTheirRowsInOrder)
{
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Pointers to members let each list be checked by the same steps on a fresh repository.
    struct Case {
        const char* name;
        TDataSet TdmRepository::*table;
        void (TdmRepository::*carregar)();
        Rows rows;
    };
    const Case cases[] = {
        {"unidades", &TdmRepository::memUnidadeEntregaExecucao, &TdmRepository::CarregarUnidadesEntrega,
         {{"D", "Dias"}, {"M", "Meses"}}},
        {"cargos", &TdmRepository::memTipoCargo, &TdmRepository::CarregarTiposCargo,
         {{"1", "Representante legal"}, {"2", "Demais membros do quadro societário"}}},
        {"registros", &TdmRepository::memTipoRegistro, &TdmRepository::CarregarTiposRegistro,
         {{"1", "Cartório de registro, títulos e documentos"},
          {"2", "Junta comercial"},
          {"3", "Micro Empreendedor Individual - MEI"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdmRepository repository;
        // Binds the member pointer to this case's own repository.
        TDataSet& table = repository.*c.table;
        EXPECT_TRUE(table.IsEmpty());
        (repository.*c.carregar)();
        (repository.*c.carregar)();
        // After two loads, the table must hold exactly the listed rows in this order.
        EXPECT_EQ(CodigosNomes(table), c.rows);
    }
}

} // namespace
