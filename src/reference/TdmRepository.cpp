/*
 * Fills a TdmRepository's lookup tables from code and name lists built into the program and from a
 * city list read from a resource. Recarregar copies the short lists into their tables on demand,
 * closing and reopening the table first. The cities are read from ":/cidades.tsv" once per process
 * into CidadesFixas, both in file order and sorted by CIDADEUF, with a case-folded index. Each
 * repository loads the file order when it is built and the sorted copy in CarregarCidades. After
 * that, LocalizarCidadeUF uses the shared index to move the table's current row.
 */
#include "TdmRepository.h"

#include "Errors.h"
#include "FieldHelpers.h"

#include <QFile>
#include <QStringTokenizer>

#include <span>
#include <vector>

namespace {

// Views into the string literals of the arrays below; they become QString only when a row is added
// to a table.
struct CodigoNome {
    QStringView codigo;
    QStringView nome;
};

// The same D and M codes are matched by the report's delivery-term text.
constexpr CodigoNome unidadesEntrega[] = {{u"D", u"Dias"}, {u"M", u"Meses"}};

constexpr CodigoNome tiposCargo[] = {
    {u"1", u"Representante legal"},
    {u"2", u"Demais membros do quadro societário"},
};

constexpr CodigoNome tiposRegistro[] = {
    {u"1", u"Cartório de registro, títulos e documentos"},
    {u"2", u"Junta comercial"},
    {u"3", u"Micro Empreendedor Individual - MEI"},
};

// NOME is what the bank list shows: the code, " - " and the abbreviation.
constexpr CodigoNome bancos[] = {
    {u"1", u"1 - BB"}, {u"2", u"2 - BACEN"}, {u"3", u"3 - BASA"}, {u"4", u"4 - BNB"},
    {u"7", u"7 - BNDES"}, {u"8", u"8 - MERIDIONAL"}, {u"21", u"21 - BANESTES"},
    {u"24", u"24 - BANDEPE"}, {u"25", u"25 - ALFA"}, {u"27", u"27 - BESC"}, {u"28", u"28 - BANEB"},
    {u"29", u"29 - BANERJ"}, {u"30", u"30 - PARAIBAN"}, {u"31", u"31 - BEG"},
    {u"33", u"33 - BANESPA"}, {u"34", u"34 - BEA"}, {u"35", u"35 - BEC"}, {u"36", u"36 - BEM"},
    {u"37", u"37 - BANPARA"}, {u"38", u"38 - BANESTADO"}, {u"39", u"39 - BEPI"},
    {u"40", u"40 - CARGILL"}, {u"41", u"41 - BANRISUL"}, {u"42", u"42 - JSAFRABANK"},
    {u"44", u"44 - BVA"}, {u"45", u"45 - OPPORTUNITY"}, {u"47", u"47 - BANESE"},
    {u"48", u"48 - BEMGE"}, {u"61", u"61 - ABB"}, {u"62", u"62 - BANCO1.NET"},
    {u"63", u"63 - IBIBANK"}, {u"64", u"64 - GOLDMAN SACHS"}, {u"70", u"70 - BRB"},
    {u"104", u"104 - CEF"}, {u"107", u"107 - BBM"}, {u"109", u"109 - CREDIBANCO"},
    {u"116", u"116 - BNL"}, {u"148", u"148 - MULTI"}, {u"151", u"151 - NOSSACAIXA"},
    {u"168", u"168 - CCFBRASIL"}, {u"175", u"175 - CONTINENTAL"}, {u"184", u"184 - BBA"},
    {u"199", u"199 - FINANCIAL"}, {u"200", u"200 - FICRISA AXELRUD"}, {u"204", u"204 - SRL"},
    {u"205", u"205 - SUL AMERICA"}, {u"208", u"208 - PACTUAL"}, {u"210", u"210 - DRESDNER"},
    {u"211", u"211 - SISTEMA"}, {u"212", u"212 - MATONE"}, {u"213", u"213 - ARBI"},
    {u"214", u"214 - DIBENS"}, {u"215", u"215 - GINKO"}, {u"216", u"216 - MALCON"},
    {u"217", u"217 - AGROINVEST"}, {u"218", u"218 - BONSUCESSO"}, {u"219", u"219 - CREDITO-SP"},
    {u"221", u"221 - FLEMING GRAPHUS"}, {u"222", u"222 - AGF BRASEG"}, {u"224", u"224 - FIBRA"},
    {u"225", u"225 - BRASCAN"}, {u"228", u"228 - ICATU"}, {u"229", u"229 - CRUZEIRO"},
    {u"230", u"230 - BANDEIRANTES"}, {u"233", u"233 - GE CAPITAL"}, {u"235", u"235 - LIBERAL"},
    {u"237", u"237 - BRADESCO"}, {u"240", u"240 - CREDIREAL"}, {u"241", u"241 - CLASSICO"},
    {u"242", u"242 - EUROINVEST"}, {u"243", u"243 - STOCK"}, {u"244", u"244 - BANCOCIDADE"},
    {u"246", u"246 - ABC BRASIL"}, {u"247", u"247 - UBS"}, {u"248", u"248 - BOAVISTA"},
    {u"249", u"249 - INVESTCRED"}, {u"250", u"250 - SCHAIN CURY"}, {u"252", u"252 - FININVEST"},
    {u"254", u"254 - PARANA"}, {u"258", u"258 - INDUSCRED"}, {u"262", u"262 - BOREAL"},
    {u"263", u"263 - CACIQUE"}, {u"265", u"265 - FATOR"}, {u"266", u"266 - CEDULA"},
    {u"275", u"275 - ABN AMRO"}, {u"291", u"291 - BCN"}, {u"300", u"300 - BANCNACION"},
    {u"318", u"318 - BMG"}, {u"320", u"320 - BIC"}, {u"341", u"341 - ITAU"},
    {u"346", u"346 - BFB"}, {u"347", u"347 - SUDAMERIS"}, {u"351", u"351 - BOZANO SIMONSEN"},
    {u"353", u"353 - SANTANDERBRASIL"}, {u"356", u"356 - ABN AMRO"}, {u"366", u"366 - SOGERAL"},
    {u"370", u"370 - BEAL"}, {u"376", u"376 - CHASE MANHATTAN"}, {u"389", u"389 - BMB"},
    {u"392", u"392 - MERCANTILFINASA"}, {u"394", u"394 - BMC"}, {u"399", u"399 - HSBC BANK"},
    {u"409", u"409 - UNIBANCO"}, {u"412", u"412 - BANCAP"}, {u"422", u"422 - SAFRA"},
    {u"424", u"424 - NOROESTE"}, {u"453", u"453 - RURALMINAS"}, {u"456", u"456 - TOKYOMITSUBISHI"},
    {u"464", u"464 - SUMITBANK"}, {u"472", u"472 - LLOYDSBANK"}, {u"473", u"473 - FINANCIAL"},
    {u"477", u"477 - CITIBANK N.A."}, {u"479", u"479 - BANKBOSTON"}, {u"480", u"480 - WACHOVIA"},
    {u"487", u"487 - DEUTSCHE"}, {u"488", u"488 - MORGAN"}, {u"489", u"489 - BFI"},
    {u"492", u"492 - INGBANK"}, {u"493", u"493 - UNION"}, {u"494", u"494 - LA REPUBLICA"},
    {u"495", u"495 - BAPROSAO"}, {u"496", u"496 - UNO-E"}, {u"502", u"502 - BANSANDER"},
    {u"505", u"505 - GARANTIA"}, {u"600", u"600 - LUSOBRASILEIRO"}, {u"604", u"604 - INDUSTRIAL"},
    {u"607", u"607 - SANTOS NEVES"}, {u"610", u"610 - BVR"}, {u"611", u"611 - PAULISTA"},
    {u"612", u"612 - GUANABARA"}, {u"613", u"613 - PECUNIA"}, {u"618", u"618 - TENDENCIA"},
    {u"623", u"623 - PANAMERICANO"}, {u"626", u"626 - FICSA"}, {u"630", u"630 - INTERCAP"},
    {u"633", u"633 - RENDIMENTO"}, {u"634", u"634 - TRIANGULO"}, {u"637", u"637 - SOFISA"},
    {u"638", u"638 - PROSPER"}, {u"641", u"641 - BILBAO VIZCAYA"}, {u"643", u"643 - PINE"},
    {u"650", u"650 - PEBB"}, {u"653", u"653 - INDUSVAL"}, {u"654", u"654 - RENNER"},
    {u"655", u"655 - VOTORANTIM"}, {u"658", u"658 - PORTO REAL"}, {u"702", u"702 - SANTOS"},
    {u"707", u"707 - DAYCOVAL"}, {u"719", u"719 - PRIMUS"}, {u"720", u"720 - MAXINVEST"},
    {u"721", u"721 - CREDIBEL"}, {u"725", u"725 - FINANSINOS"}, {u"733", u"733 - NACOES"},
    {u"734", u"734 - GERDAU"}, {u"735", u"735 - POTTENCIAL"}, {u"737", u"737 - THECA"},
    {u"738", u"738 - MORADA"}, {u"739", u"739 - BGN"}, {u"740", u"740 - BARCLAYS GALI"},
    {u"741", u"741 - RIBEIRAO PRETO"}, {u"743", u"743 - EMBLEMA"}, {u"744", u"744 - BOSTON N.."},
    {u"745", u"745 - CITIBANK"}, {u"746", u"746 - MODAL"}, {u"747", u"747 - RABOBANK"},
    {u"748", u"748 - BANSICREDI"}, {u"749", u"749 - BRMSA"}, {u"750", u"750 - REPUBLIC NATION"},
    {u"751", u"751 - DBLABM"}, {u"752", u"752 - BNP"}, {u"753", u"753 - BCOMURUGUAI"},
    {u"755", u"755 - MERRIL-LYNCH"}, {u"756", u"756 - BANCOOB"}, {u"757", u"757 - KEB"},
};

// One city row as the tables hold it; the name and UF come from the file's two tab-separated
// columns.
struct Cidade {
    QString nome;
    QString uf;
    // Empty in the file's order: the table's CIDADEUF starts null.
    QString cidadeUF;
};

// The same columns serve the repository's table and the sorting table, so a row's position in one
// matches its position in the other. CIDADEUF's 110 characters hold an 80-character name, " - "
// and a 2-letter UF.
void DefinirCamposCidade(TDataSet& tabela)
{
    tabela.AddField(QStringLiteral("NOME"), TFieldType::ftWideString, 80);
    tabela.AddField(QStringLiteral("UF"), TFieldType::ftWideString, 2);
    tabela.AddField(QStringLiteral("CIDADEUF"), TFieldType::ftString, 110);
}

// Closing drops every row and every change; the rows come back in the
// order given, on the first one.
void PreencherCidades(TDataSet& tabela, const std::vector<Cidade>& cidades)
{
    tabela.Close();
    tabela.Open();
    TField& nome = tabela.FieldByName(QStringLiteral("NOME"));
    TField& uf = tabela.FieldByName(QStringLiteral("UF"));
    TField& cidadeUF = tabela.FieldByName(QStringLiteral("CIDADEUF"));
    // A fixed list: no rule of the table has anything to say about it.
    for (const Cidade& cidade : cidades) {
        // Rows are built one column at a time through LoadingColumn and committed with
        // PostLoadedRow; each value passes through the field's ConvertText first.
        tabela.LoadingColumn(nome).Append(nome.ConvertText(cidade.nome));
        tabela.LoadingColumn(uf).Append(uf.ConvertText(cidade.uf));
        // An empty CIDADEUF is not appended, so the cell stays null rather than holding an empty
        // text. Every city from the file-order list takes this branch.
        if (!cidade.cidadeUF.isEmpty())
            tabela.LoadingColumn(cidadeUF).Append(cidadeUF.ConvertText(cidade.cidadeUF));
        tabela.PostLoadedRow();
    }
    tabela.First();
}

std::vector<Cidade> LerArquivoDeCidades()
{
    QFile file(QStringLiteral(":/cidades.tsv"));
    // A failed open raises the general error instead of returning an empty city list.
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("A lista de cidades não faz parte do programa."));
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<Cidade> cidades;
    // One slot per newline is enough: empty lines are skipped, and a last line without a newline
    // adds at most one more element.
    cidades.reserve(static_cast<size_t>(text.count(u'\n')));
    for (QStringView line : QStringTokenizer(text, u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        // The name is everything before the first tab and the UF everything after it; CIDADEUF
        // stays empty until sorting fills it.
        cidades.push_back({line.left(tab).toString(), line.mid(tab + 1).toString(), QString()});
    }
    return cidades;
}

// Sorted by a table of their own, so the order is the one every city table
// keeps.
std::vector<Cidade> OrdenarPorCidadeUF(std::vector<Cidade> cidades)
{
    // The key is composed before the rows go in, since the table sorts on it.
    for (Cidade& cidade : cidades)
        cidade.cidadeUF = TdmRepository::MontarCidadeUF(cidade.nome, cidade.uf);
    // Local to this call; the table is destroyed once its sorted rows have been copied out.
    TDataSet tabela(QStringLiteral("memCidade"));
    DefinirCamposCidade(tabela);
    PreencherCidades(tabela, cidades);
    tabela.SetSortedField(QStringLiteral("CIDADEUF"));
    const TField& nome = tabela.FieldByName(QStringLiteral("NOME"));
    const TField& uf = tabela.FieldByName(QStringLiteral("UF"));
    const TField& cidadeUF = tabela.FieldByName(QStringLiteral("CIDADEUF"));
    // StoredValueAt reads by position in the sorted order without moving the current row. The
    // vector is overwritten in place because the table holds exactly one row per city given.
    const auto texto = [&](int position, const TField& campo) { return tabela.StoredValueAt(position, campo).toString(); };
    for (int position = 0; position < tabela.RecordCount(); ++position)
        cidades[static_cast<size_t>(position)] = {texto(position, nome), texto(position, uf), texto(position, cidadeUF)};
    return cidades;
}

// The fixed city list, made once per process and shared by every
// repository; each keeps its own table, and so its own current row.
struct CidadesFixas {
    // Fed to each new repository's table at construction, with CIDADEUF left null.
    std::vector<Cidade> naOrdemDoArquivo;
    // Fed to CarregarCidades; posicao stores positions in this list.
    std::vector<Cidade> porCidadeUF;
    // Case-folded CIDADEUF -> position in porCidadeUF: a bid file's cities
    // are found without walking the whole list. The first of equal keys
    // wins, as a search from the top would find it.
    QHash<QString, int> posicao;
};

CidadesFixas MontarCidadesFixas()
{
    CidadesFixas cidades;
    cidades.naOrdemDoArquivo = LerArquivoDeCidades();
    cidades.porCidadeUF = OrdenarPorCidadeUF(cidades.naOrdemDoArquivo);
    cidades.posicao.reserve(static_cast<qsizetype>(cidades.porCidadeUF.size()));
    // Walking from the end lets an earlier position overwrite a later one with the same key. For
    // example, rows 5 and 6 that fold to the same text leave 5 in the hash.
    for (int position = static_cast<int>(cidades.porCidadeUF.size()) - 1; position >= 0; --position) {
        const QString& texto = cidades.porCidadeUF[static_cast<size_t>(position)].cidadeUF;
        // An empty CIDADEUF gets no entry, so an empty search text cannot match.
        if (!texto.isEmpty())
            cidades.posicao.insert(texto.toCaseFolded(), position);
    }
    return cidades;
}

const CidadesFixas& Cidades()
{
    // Built on the first call; C++ makes this initialisation thread-safe. If the build throws, the
    // next call tries again.
    static const CidadesFixas cidades = MontarCidadesFixas();
    return cidades;
}

// Closing empties the table, so calling it again yields the same rows.
void Recarregar(TDataSet& table, std::span<const CodigoNome> rows)
{
    // The scope object covers the close, the reopen and the whole refill.
    ControlsDisabledScope scope(table);
    table.Close();
    table.Open();
    for (const CodigoNome& row : rows)
        AdicionarCodigoNome(table, row.codigo.toString(), row.nome.toString());
}

} // namespace

TdmRepository::TdmRepository()
{
    // The three short lists share one shape: a 10-character code and a 50-character name.
    for (TDataSet* table : {&memUnidadeEntregaExecucao, &memTipoCargo, &memTipoRegistro}) {
        table->AddField(QStringLiteral("CODIGO"), TFieldType::ftString, 10);
        table->AddField(QStringLiteral("NOME"), TFieldType::ftString, 50);
        table->Open();
    }
    // Banks get wider columns: codes up to 20 characters and names up to 150.
    memBanco.AddField(QStringLiteral("CODIGO"), TFieldType::ftString, 20);
    memBanco.AddField(QStringLiteral("NOME"), TFieldType::ftString, 150);
    memBanco.Open();

    DefinirCamposCidade(memCidade);
    // The scope covers the fill and the sort that follows.
    ControlsDisabledScope scope(memCidade);
    // At this point every row's CIDADEUF is still null; CarregarCidades fills it.
    PreencherCidades(memCidade, Cidades().naOrdemDoArquivo);
    memCidade.SetSortedField(QStringLiteral("CIDADEUF"));
}

void TdmRepository::CarregarUnidadesEntrega()
{
    Recarregar(memUnidadeEntregaExecucao, unidadesEntrega);
}

void TdmRepository::CarregarTiposCargo()
{
    Recarregar(memTipoCargo, tiposCargo);
}

void TdmRepository::CarregarTiposRegistro()
{
    Recarregar(memTipoRegistro, tiposRegistro);
}

void TdmRepository::CarregarBancos()
{
    Recarregar(memBanco, bancos);
}

// Scans by position with ValueAt, so the current row never moves. The first row whose code matches
// wins, and its name comes back as NOME displays it.
QString TdmRepository::NomeBanco(const QString& codigo)
{
    const TField& codigos = memBanco.FieldByName(QStringLiteral("CODIGO"));
    for (int posicao = 0; posicao < memBanco.RecordCount(); ++posicao)
        if (memBanco.ValueAt(posicao, codigos).toString() == codigo)
            return memBanco.DisplayTextAt(posicao, memBanco.FieldByName(QStringLiteral("NOME")));
    return QString();
}

void TdmRepository::CarregarCidades()
{
    ControlsDisabledScope scope(memCidade);
    // The index is dropped first, so if the refill throws, LocalizarCidadeUF finds nothing instead
    // of pointing into rows that are gone.
    posicaoCidade_ = nullptr;
    // Filled in the order the table keeps, so sorting moves nothing.
    memCidade.SetSortedField(QString());
    // The rows arrive with CIDADEUF set and in porCidadeUF order, so position p in the table is
    // position p in the shared index.
    PreencherCidades(memCidade, Cidades().porCidadeUF);
    memCidade.SetSortedField(QStringLiteral("CIDADEUF"));
    // The index is published only once the table holds the rows it describes.
    posicaoCidade_ = &Cidades().posicao;
}

void TdmRepository::LocalizarCidadeUF(const QString& cidadeUF, TField& cidade, TField& uf)
{
    // Before CarregarCidades the pointer is null and every search misses. A hit is a zero-based
    // position in porCidadeUF.
    const int posicao = posicaoCidade_ ? posicaoCidade_->value(cidadeUF.toCaseFolded(), -1) : -1;
    if (posicao >= 0) {
        // SetRecNo counts from one, so position 0 is record 1. This moves the table's current row,
        // which stays on the found city.
        memCidade.SetRecNo(posicao + 1);
        cidade.SetAsString(memCidade.FieldByName(QStringLiteral("NOME")).AsString());
        uf.SetAsString(memCidade.FieldByName(QStringLiteral("UF")).AsString());
    } else {
        // A miss clears both target fields rather than leaving their earlier values.
        cidade.SetAsString(QString());
        uf.SetAsString(QString());
    }
}

QString TdmRepository::MontarCidadeUF(const QString& nome, const QString& uf)
{
    // For example, "Recife" and "PE" give "Recife - PE", the key that is sorted, indexed and
    // searched.
    return nome + QStringLiteral(" - ") + uf;
}
