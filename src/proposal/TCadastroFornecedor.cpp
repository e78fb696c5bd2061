/*
 * Builds and checks the supplier and partner tables of a proposal. The constructor loads the
 * repository's lists and then builds each table from a definition array, attaching handlers for
 * new-row defaults, CPF/CNPJ field checks, labels that follow the person type and city/state
 * lookups. Row checks run before a post, and field checks run on validation, only while
 * validacaoAtiva is on. Every post, and every partner delete, calls the alterado callback.
 * GravarSocio and ExcluirSocio keep cnpjSociosCadastrados in step with the partners, so that a
 * number already registered is refused on insert.
 */
#include "TCadastroFornecedor.h"

#include "Conversions.h"
#include "Errors.h"
#include "FieldHelpers.h"
#include "FormatarCpfCnpj.h"
#include "Messages.h"
#include "TextoGravavel.h"
#include "TvoValidacaoCnpj.h"
#include "TvoValidacaoCpf.h"

#include <span>

namespace {

using enum TFieldType;

constexpr QStringView kMascaraCep = u"00000-000;0; ";
constexpr QStringView kMascaraData = u"99/99/9999;1; ";

// One field of a table: its name, its type, its size (0 for types without a length), the caption a
// refusal names and an optional edit mask. An empty label or mask view is set as an empty string.
struct DefinicaoCampo {
    QStringView nome;
    TFieldType tipo;
    int tamanho = 0;
    QStringView rotulo = {};
    QStringView mascara = {};
};

// Each label is the caption of the editor in the window where the field is
// edited (the representative's fields in the representative's window), so a
// refusal names what the user sees. The number's and the state
// registration's labels follow the person type (RotularDocumentos).
constexpr DefinicaoCampo kCamposFornecedor[] = {
    {u"NOME", ftWideString, 60, u"Nome"},
    {u"ENDERECO", ftWideString, 40, u"Endereço"},
    {u"NUMERO", ftWideString, 10, u"Número"},
    {u"COMPLEMENTO", ftWideString, 40, u"Complemento"},
    {u"BAIRRO", ftWideString, 25, u"Bairro"},
    {u"CIDADE", ftWideString, 30, u"Cidade"},
    {u"UF", ftWideString, 20, u"UF"},
    {u"CEP", ftWideString, 15, u"CEP", kMascaraCep},
    {u"EMAIL", ftWideString, 80, u"E-mail"},
    {u"TELEFONE", ftWideString, 20, u"Telefone"},
    {u"FAX", ftWideString, 20, u"Fax"},
    {u"CELULAR", ftWideString, 20, u"Celular"},
    {u"CNPJ", ftWideString, 20, u"CNPJ", kMascaraCnpj},
    {u"INSCRICAOESTADUAL", ftWideString, 20, u"Inscrição Estadual"},
    {u"INSCRICAOMUNICIPAL", ftWideString, 20, u"Inscrição Municipal"},
    {u"NOMECONTADOR", ftWideString, 80, u"Nome do Contador"},
    {u"TELEFONECONTADOR", ftWideString, 20, u"Telefone do Contador"},
    {u"NOMEREPRESENTANTE", ftWideString, 80, u"Nome"},
    {u"CPFREPRESENTANTE", ftWideString, 20, u"CPF", kMascaraCpf},
    {u"RGREPRESENTANTE", ftWideString, 20, u"RG"},
    {u"ENDERECOREPRESENTANTE", ftWideString, 80, u"Endereço"},
    {u"NUMEROREPRESENTANTE", ftWideString, 10, u"Número"},
    {u"COMPLEMENTOREPRESENTANTE", ftWideString, 80, u"Complemento"},
    {u"BAIRROREPRESENTANTE", ftWideString, 80, u"Bairro"},
    {u"CIDADEREPRESENTANTE", ftWideString, 80, u"Cidade"},
    {u"UFREPRESENTANTE", ftWideString, 2, u"UF"},
    {u"CEPREPRESENTANTE", ftWideString, 15, u"CEP", kMascaraCep},
    {u"EMAILREPRESENTANTE", ftWideString, 80, u"E-mail"},
    {u"TELEFONEREPRESENTANTE", ftWideString, 20, u"Telefone"},
    {u"BANCO", ftInteger, 0, u"Banco"},
    {u"AGENCIA", ftInteger, 0, u"Agência"},
    // The check digits have no caption of their own: each sits beside its
    // number, under the number's caption.
    {u"DIGITOAGENCIA", ftWideString, 3, u"Agência"},
    {u"NOMEAGENCIA", ftWideString, 30, u"Nome agência"},
    {u"CIDADEAGENCIA", ftWideString, 60, u"Cidade Agência"},
    {u"UFAGENCIA", ftWideString, 2, u"UF Agência"},
    {u"DIGITOCONTA", ftWideString, 3, u"Conta"},
    {u"CONTA", ftFloat, 0, u"Conta"},
    {u"DATAABERTURACONTA", ftDateTime, 0, u"Data de abertura"},
    {u"TIPOPESSOAFORNECEDOR", ftInteger, 0, u"Pessoa"},
    {u"VALIDADEPROPOSTA", ftInteger, 0, u"Validade da proposta (em dias)"},
    {u"PRAZOENTREGA", ftInteger, 0, u"Prazo de entrega/execução"},
    {u"UNIDADEPRAZOENTREGA", ftWideString, 1, u"Prazo de entrega/execução"},
    {u"MICROPEQEMPRESA", ftBoolean, 0, u"Microempresa"},
    {u"TPSEXO", ftInteger, 0, u"Sexo"},
    {u"DSRGEMISSOR", ftWideString, 10, u"Orgão emissor"},
    {u"DSRGUF", ftWideString, 2, u"Estado emissor"},
    {u"DTEMISSAORG", ftDate, 0, u"Data emissão", kMascaraData},
    // Two editors of the second page are captioned "Número": the group
    // tells them apart.
    {u"NRTITULOELEITORZONA", ftWideString, 4, u"Zona"},
    {u"NRTITULOELEITORSECAO", ftWideString, 5, u"Seção"},
    {u"NRTITULOELEITOR", ftWideString, 10, u"Número do título de eleitor"},
    {u"NRTITULOELEITORDIGITO", ftWideString, 2, u"Dígito"},
    {u"NRREGISTROCNH", ftWideString, 15, u"Número da CNH"},
    {u"DTPRIMEIRACNH", ftDate, 0, u"Data da primeira", kMascaraData},
    {u"DTEMISSAOCNH", ftDate, 0, u"Data de emissão", kMascaraData},
    {u"DTVALIDADECNH", ftDate, 0, u"Data de validade", kMascaraData},
    {u"TPMODELOCNH", ftInteger, 0, u"Modelo da CNH"},
    {u"CIDADEUF", ftString, 110, u"Cidade/UF"},
    {u"CIDADEUF_AGENCIA", ftString, 110, u"Cidade/UF Agência"},
    {u"CIDADEUF_REPRESENTANTE", ftString, 110, u"Cidade/UF"},
};

// The CNPJ field starts with the CPF mask, matching the person type 1 that OnNewRecord gives every
// new partner. CNPJFORMATADO is filled only by CNPJ's OnChange, and CIDADEUF fills CIDADE and UF
// through ResolverCidadeUF.
constexpr DefinicaoCampo kCamposSocio[] = {
    {u"TIPOPESSOASOCIO", ftInteger, 0, u"Pessoa"},
    {u"CNPJ", ftWideString, 20, u"CNPJ", kMascaraCpf},
    {u"NOME", ftWideString, 80, u"Nome"},
    {u"ENDERECO", ftWideString, 80, u"Endereço"},
    {u"NUMERO", ftWideString, 10, u"Número"},
    {u"COMPLEMENTO", ftWideString, 80, u"Complemento"},
    {u"BAIRRO", ftWideString, 80, u"Bairro"},
    {u"CIDADE", ftWideString, 80, u"Cidade"},
    {u"UF", ftWideString, 2, u"UF"},
    {u"CEP", ftWideString, 15, u"CEP", u"00000-000;0;"},
    {u"EMAIL", ftWideString, 80, u"E-mail"},
    {u"TELEFONE", ftWideString, 20, u"Telefone"},
    {u"FAX", ftWideString, 20, u"Fax"},
    {u"CELULAR", ftWideString, 20, u"Celular"},
    {u"CODTIPOCARGO", ftInteger, 0, u"Tipo de cargo ou função"},
    {u"INSCRICAOMUNICIPAL", ftWideString, 20, u"Inscrição Municipal"},
    {u"INSCRICAOESTADUAL", ftWideString, 20, u"Inscrição Estadual"},
    {u"TELEFONECONTADOR", ftWideString, 20, u"Telefone do contador"},
    {u"NOMECONTADOR", ftWideString, 80, u"Nome do contador"},
    {u"CODTIPOREGISTRO", ftInteger, 0, u"Tipo de registro"},
    {u"DATAREGISTRO", ftDate, 0, u"Data registro"},
    {u"NUMEROREGISTRO", ftWideString, 15, u"Número do registro"},
    {u"CNPJFORMATADO", ftWideString, 20, u"CPF / CNPJ"},
    {u"CIDADEUF", ftString, 110, u"Cidade/UF"},
};

// Fields are added in array order, so the order of a definition array is the table's field order.
void DefinirCampos(TDataSet& tabela, std::span<const DefinicaoCampo> campos)
{
    for (const DefinicaoCampo& campo : campos) {
        TField& field = tabela.AddField(campo.nome.toString(), campo.tipo, campo.tamanho);
        field.SetDisplayLabel(campo.rotulo.toString());
        field.SetEditMask(campo.mascara.toString());
    }
}

TField& F(const TDataSet& tabela, const char* nome)
{
    return tabela.FieldByName(QString::fromLatin1(nome));
}

// The windows caption the number and the state registration after the
// person type of the row shown: "1" is a natural person, anything else a
// legal person. The number shows a CPF's layout for a person and a CNPJ's
// for a company wherever it is read, in a window or in the printed proposal.
void RotularDocumentos(const TDataSet& tabela, const char* campoTipo)
{
    // The type is compared as text, so only the exact string "1" takes the person labels; any
    // other text gets the company labels.
    const bool pessoaFisica = F(tabela, campoTipo).AsString() == QLatin1String("1");
    // The label and the mask switch together, so the caption and the layout shown never disagree.
    F(tabela, "CNPJ").SetDisplayLabel(pessoaFisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    F(tabela, "CNPJ").SetEditMask((pessoaFisica ? kMascaraCpf : kMascaraCnpj).toString());
    F(tabela, "INSCRICAOESTADUAL")
        .SetDisplayLabel(pessoaFisica ? QStringLiteral("RG") : QStringLiteral("Inscrição Estadual"));
}

bool Vazio(const TDataSet& tabela, const char* nome)
{
    return CampoVazio(&F(tabela, nome));
}

// The stored text's length is counted, not its digits: "12345678" passes, while "12345-678" (9
// characters) or an empty CEP (0) fails.
bool CepSemOitoCaracteres(const TDataSet& tabela, const char* nome)
{
    return F(tabela, nome).AsString().size() != 8;
}

// A failed row check warns and abandons the post.
void Exigir(bool falha, const QString& mensagem)
{
    // The checks run in call order and the first failure abandons the post. An empty CEP is
    // therefore reported as missing, never as having the wrong length.
    if (falha)
        Avisar(mensagem);
}

enum class Documento { Cpf, Cnpj };

// The value is converted first, so a text that is not a number is refused
// by the conversion's own error, before any verdict.
void ConferirDocumento(const QString& valor, Documento documento, bool conferirTamanho)
{
    // The length is measured on the text, not on the number, so leading zeros count: "01234567890"
    // is 11 characters even though its number has 10 digits.
    const double numero = StrToFloat(valor);
    if (documento == Documento::Cpf) {
        // Only the supplier's own number asks for the exact length (11 for a CPF, 14 for a CNPJ).
        // The representative's number and the partners' numbers pass on check digits alone.
        if (!TvoValidacaoCpf(false).Validar(numero) || (conferirTamanho && valor.size() != 11))
            throw Exception(QStringLiteral("CPF inválido."));
    } else {
        if (!TvoValidacaoCnpj(false).Validar(numero) || (conferirTamanho && valor.size() != 14))
            throw Exception(QStringLiteral("CNPJ inválido."));
    }
}

// The pair always takes the city list's own spelling, so whatever the
// loader or the user chose is overwritten; an empty choice empties it.
void ResolverCidadeUF(TDataSet& tabela, TdmRepository& repositorio, const char* campoCidadeUF,
                      const char* campoCidade, const char* campoUF)
{
    // The handler keeps references to the repository and both fields. All of them belong to this
    // non-copyable TCadastroFornecedor and its tables, so they live as long as the handler does.
    TField& cidade = F(tabela, campoCidade);
    TField& uf = F(tabela, campoUF);
    F(tabela, campoCidadeUF).OnChange = [&repositorio, &cidade, &uf](TField& cidadeUF) {
        const QString texto = cidadeUF.AsString();
        // Clearing the pair empties both parts, so a city never stays with no state, or the other
        // way round.
        if (texto.isEmpty()) {
            cidade.Clear();
            uf.Clear();
        } else {
            repositorio.LocalizarCidadeUF(texto, cidade, uf);
        }
    };
}

// While checks are off the loader stores any text; one that is not a number
// is shown as stored rather than failing the load.
QString FormatarDocumento(const QString& numero)
{
    // Only a conversion error is caught; any other exception from the formatter passes through.
    try {
        return Formatar_CPF_CNPJ(numero);
    } catch (const EConvertError&) {
        return numero;
    }
}

} // namespace

// The lists are loaded before the tables are built, so the city lookups can use them from the
// first change. header_ is held by reference and has to outlive this object.
TCadastroFornecedor::TCadastroFornecedor(TDataSet& header, std::function<void()> alterado)
    : header_(header), alterado_(std::move(alterado))
{
    repositorio.CarregarUnidadesEntrega();
    repositorio.CarregarBancos();
    repositorio.CarregarCidades();
    CriarFornecedor();
    CriarQuadroSocietario();
}

void TCadastroFornecedor::CriarFornecedor()
{
    TDataSet& t = mdFornecedor;
    DefinirCampos(t, kCamposFornecedor);

    // A new supplier starts as type 2 with MICROPEQEMPRESA false. The microcompany check of a
    // type-2 row therefore fails only if that field was cleared afterwards.
    t.OnNewRecord = [](TDataSet& tabela) {
        F(tabela, "TIPOPESSOAFORNECEDOR").SetAsInteger(2);
        F(tabela, "MICROPEQEMPRESA").SetAsBoolean(false);
    };
    // The loader posts with validacaoAtiva off and skips the row checks. AfterPost still calls
    // Alterado on those posts.
    t.BeforePost = [this](TDataSet&) {
        if (validacaoAtiva)
            ConferirFornecedor();
    };
    t.AfterPost = [this](TDataSet&) { Alterado(); };

    // A refused number is emptied, never left as the earlier one; an empty
    // number is the row check's to refuse.
    F(t, "CNPJ").EsvaziarSeRecusado = true;
    F(t, "CPFREPRESENTANTE").EsvaziarSeRecusado = true;
    // The type is read from the supplier's current row. "1" checks a CPF and "2" a CNPJ, both with
    // an exact length, and any other type leaves the number unchecked.
    F(t, "CNPJ").OnValidate = [this](TField& cnpj) {
        if (!validacaoAtiva || CampoVazio(&cnpj))
            return;
        const QString tipo = F(mdFornecedor, "TIPOPESSOAFORNECEDOR").AsString();
        if (tipo == QLatin1String("1"))
            ConferirDocumento(cnpj.AsString(), Documento::Cpf, true);
        else if (tipo == QLatin1String("2"))
            ConferirDocumento(cnpj.AsString(), Documento::Cnpj, true);
    };
    // The representative's CPF is checked only for its check digits; a CPF of the wrong length
    // with valid digits is accepted.
    F(t, "CPFREPRESENTANTE").OnValidate = [this](TField& cpf) {
        if (validacaoAtiva && !CampoVazio(&cpf))
            ConferirDocumento(cpf.AsString(), Documento::Cpf, false);
    };
    // The labels change before the window is told, so the window reads the new caption and mask.
    F(t, "TIPOPESSOAFORNECEDOR").OnChange = [this](TField&) {
        RotularDocumentos(mdFornecedor, "TIPOPESSOAFORNECEDOR");
        if (OnTipoPessoaFornecedorChange)
            OnTipoPessoaFornecedorChange();
    };
    // Each combined city/state field drives its own city and state pair: the supplier's address,
    // the bank branch and the representative.
    ResolverCidadeUF(t, repositorio, "CIDADEUF", "CIDADE", "UF");
    ResolverCidadeUF(t, repositorio, "CIDADEUF_AGENCIA", "CIDADEAGENCIA", "UFAGENCIA");
    ResolverCidadeUF(t, repositorio, "CIDADEUF_REPRESENTANTE", "CIDADEREPRESENTANTE", "UFREPRESENTANTE");

    ProtegerTextos(t);
    // The table is opened only after every field and handler is in place.
    t.Open();
}

void TCadastroFornecedor::CriarQuadroSocietario()
{
    TDataSet& t = mdQuadroSocietario;
    DefinirCampos(t, kCamposSocio);
    // Rows arrive only by posting, and from the first post on the list is
    // kept in name order: sorting from the start is the same thing.
    t.SetSortedField(QStringLiteral("NOME"));

    // A new partner starts as a natural person, and its change flag is cleared until the data
    // source reports an edit.
    t.OnNewRecord = [this](TDataSet& tabela) {
        F(tabela, "TIPOPESSOASOCIO").SetAsInteger(1);
        socioAlterado = false;
    };
    t.BeforePost = [this](TDataSet&) {
        if (validacaoAtiva)
            ConferirSocio();
    };
    t.AfterPost = [this](TDataSet&) { Alterado(); };
    t.AfterDelete = [this](TDataSet&) { Alterado(); };
    // Relabelling runs for the row that has just become current, so each partner shows CPF or CNPJ
    // after its own type. The flag is cleared before the window hears of the scroll.
    t.AfterScroll = [this](TDataSet& tabela) {
        RotularDocumentos(tabela, "TIPOPESSOASOCIO");
        socioAlterado = false;
        if (AfterScrollSocio)
            AfterScrollSocio();
    };
    dsQuadroSocietario.OnDataChange = [this](TDataSource&, TField*) { socioAlterado = true; };

    TField& cnpj = F(t, "CNPJ");
    cnpj.EsvaziarSeRecusado = true;
    // Unlike the supplier's number, any partner type other than "1", an empty one included, is
    // checked as a CNPJ, and the length is never checked.
    cnpj.OnValidate = [this](TField& numero) {
        if (!validacaoAtiva || CampoVazio(&numero))
            return;
        const bool cpf = F(mdQuadroSocietario, "TIPOPESSOASOCIO").AsString() == QLatin1String("1");
        ConferirDocumento(numero.AsString(), cpf ? Documento::Cpf : Documento::Cnpj, false);
    };
    // The formatted field is looked up once, when the handler is set up. From then on
    // CNPJFORMATADO follows every change of CNPJ.
    cnpj.OnChange = [&formatado = F(t, "CNPJFORMATADO")](TField& numero) {
        formatado.SetAsString(FormatarDocumento(numero.AsString()));
    };
    F(t, "TIPOPESSOASOCIO").OnChange = [this](TField&) {
        RotularDocumentos(mdQuadroSocietario, "TIPOPESSOASOCIO");
        if (OnTipoPessoaSocioChange)
            OnTipoPessoaSocioChange();
    };
    ResolverCidadeUF(t, repositorio, "CIDADEUF", "CIDADE", "UF");

    ProtegerTextos(t);
    t.Open();
}

void TCadastroFornecedor::Alterado() const
{
    // With no callback given, a change is simply not reported.
    if (alterado_)
        alterado_();
}

void TCadastroFornecedor::ConferirFornecedor() const
{
    const TDataSet& t = mdFornecedor;
    // This message is used twice: inside the representative block, and again at the end for a
    // filled representative CEP.
    const QString cepRepresentanteInvalido =
        QStringLiteral("O CEP do representante informado deve ter 8 caracteres.\n"
                       "Por favor, verifique o CEP e tente novamente.");

    Exigir(Vazio(t, "NOME"), QStringLiteral("Informe o nome do fornecedor."));
    Exigir(Vazio(t, "ENDERECO"), QStringLiteral("Informe o endereço do fornecedor."));
    Exigir(Vazio(t, "NUMERO"), QStringLiteral("Informe o número do fornecedor."));
    Exigir(Vazio(t, "CIDADE"), QStringLiteral("Informe a cidade do fornecedor."));
    Exigir(Vazio(t, "UF"), QStringLiteral("Informe a UF do fornecedor."));
    Exigir(Vazio(t, "CEP"), QStringLiteral("Informe o CEP do fornecedor."));
    Exigir(CepSemOitoCaracteres(t, "CEP"),
           QStringLiteral("O CEP do fornecedor informado deve ter 8 caracteres.\n"
                          "Por favor, verifique o CEP e tente novamente."));
    Exigir(Vazio(t, "EMAIL"), QStringLiteral("Informe o E-mail do fornecedor."));
    Exigir(Vazio(t, "TELEFONE"), QStringLiteral("Informe o Telefone do fornecedor."));
    Exigir(Vazio(t, "CNPJ"), QStringLiteral("Informe o CNPJ do fornecedor."));

    // The representative's details are required only once a representative CPF has been given.
    if (!Vazio(t, "CPFREPRESENTANTE")) {
        Exigir(Vazio(t, "NOMEREPRESENTANTE"), QStringLiteral("Informe o nome do representante."));
        Exigir(Vazio(t, "ENDERECOREPRESENTANTE"), QStringLiteral("Informe o endereço do representante."));
        Exigir(Vazio(t, "NUMEROREPRESENTANTE"), QStringLiteral("Informe a número do endereço do representante."));
        Exigir(Vazio(t, "CIDADEREPRESENTANTE"), QStringLiteral("Informe a cidade do representante."));
        Exigir(Vazio(t, "UFREPRESENTANTE"), QStringLiteral("Informe a UF do representante."));
        Exigir(Vazio(t, "CEPREPRESENTANTE"), QStringLiteral("Informe o CEP do representante."));
        Exigir(CepSemOitoCaracteres(t, "CEPREPRESENTANTE"), cepRepresentanteInvalido);
    }

    // The bank fields are required when the header's current row holds "1" in
    // OBRIGATORIOCONTABANCO. Any other value, an empty one included, leaves them optional.
    if (F(header_, "OBRIGATORIOCONTABANCO").AsString() == QLatin1String("1")) {
        Exigir(Vazio(t, "BANCO"), QStringLiteral("Informe o nome do Banco."));
        Exigir(Vazio(t, "AGENCIA"), QStringLiteral("Informe a agência."));
        Exigir(Vazio(t, "NOMEAGENCIA"), QStringLiteral("Informe o nome da agência."));
        Exigir(Vazio(t, "CIDADEUF_AGENCIA"), QStringLiteral("Informe o nome da Cidade/UF Agência."));
        Exigir(Vazio(t, "CONTA"), QStringLiteral("Informe a conta."));
        Exigir(Vazio(t, "DATAABERTURACONTA"), QStringLiteral("Informe a data de abertura da conta."));
    }

    // Type 2 asks for the microcompany flag, and type 1 for the sex and the CNH model; any other
    // type value asks for none of them.
    const int tipo = F(t, "TIPOPESSOAFORNECEDOR").AsInteger();
    Exigir(tipo == 2 && Vazio(t, "MICROPEQEMPRESA"),
           QStringLiteral("Informe se o fornecedor é enquadrado como microempresa."));
    Exigir(tipo == 1 && Vazio(t, "TPSEXO"), QStringLiteral("Informe o sexo da pessoa."));
    Exigir(tipo == 1 && Vazio(t, "TPMODELOCNH"), QStringLiteral("Informe o modelo da CNH."));
    // Even with no representative CPF, a representative CEP that has been filled in must still
    // have 8 characters.
    Exigir(!Vazio(t, "CEPREPRESENTANTE") && CepSemOitoCaracteres(t, "CEPREPRESENTANTE"), cepRepresentanteInvalido);
}

void TCadastroFornecedor::ConferirSocio() const
{
    const TDataSet& t = mdQuadroSocietario;
    // The number is checked first, so a partner missing both its number and its name is refused
    // for the number.
    Exigir(Vazio(t, "CNPJ"), QStringLiteral("O CPF/CNPJ do sócio é obrigatório e deve ser preenchido."));
    Exigir(Vazio(t, "NOME"), QStringLiteral("O nome do sócio é obrigatório e deve ser preenchido."));
    Exigir(Vazio(t, "ENDERECO"), QStringLiteral("Informe o endereço do quadro societário."));
    Exigir(Vazio(t, "NUMERO"), QStringLiteral("Informe o número do quadro societário."));
    Exigir(Vazio(t, "CIDADE"), QStringLiteral("Informe a cidade do quadro societário."));
    Exigir(Vazio(t, "UF"), QStringLiteral("Informe a UF do quadro societário."));
    Exigir(Vazio(t, "CEP"), QStringLiteral("Informe o CEP do quadro societário."));
    Exigir(CepSemOitoCaracteres(t, "CEP"),
           QStringLiteral("O CEP do quadro societário informado deve ter 8 caracteres.\n"
                          "Por favor, verifique o CEP e tente novamente."));
    Exigir(Vazio(t, "CODTIPOCARGO"),
           QStringLiteral("O tipo de cargo ou função do sócio é obrigatório e deve ser preenchido."));
    Exigir(Vazio(t, "CODTIPOREGISTRO"),
           QStringLiteral("O tipo de registro do sócio é obrigatório e deve ser preenchido."));
    Exigir(Vazio(t, "DATAREGISTRO"),
           QStringLiteral("A data do registro do sócio é obrigatório e deve ser preenchido."));
    Exigir(Vazio(t, "NUMEROREGISTRO"),
           QStringLiteral("O número do registro do sócio é obrigatório e deve ser preenchido."));
}

void TCadastroFornecedor::Esvaziar()
{
    // Closing and reopening each table drops its rows. The registered-number list is emptied too,
    // so numbers from an earlier proposal never block new partners.
    mdFornecedor.Close();
    mdFornecedor.Open();
    cnpjSociosCadastrados.Clear();
    mdQuadroSocietario.Close();
    mdQuadroSocietario.Open();
}

void TCadastroFornecedor::GravarSocio()
{
    // With no partner pending an insert or edit, nothing is checked or recorded.
    const TDataSetState estado = mdQuadroSocietario.State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        return;
    const QString cnpj = F(mdQuadroSocietario, "CNPJ").AsString();
    // The texts are compared exactly: a partner whose number equals the supplier's stored number
    // is refused, whether the partner row is new or edited.
    if (cnpj == F(mdFornecedor, "CNPJ").AsString())
        throw Exception(QStringLiteral("O CNPJ/CPF já está cadastrado como fornecedor.\n"
                                       "Por favor, verifique o CNPJ/CPF e tente novamente."));
    // The duplicate check runs only on insert, so editing a partner never clashes with that
    // partner's own earlier entry.
    if (estado == TDataSetState::dsInsert && cnpjSociosCadastrados.IndexOf(cnpj) >= 0)
        throw Exception(QStringLiteral("O CNPJ/CPF já está cadastrado.\n"
                                       "Por favor, verifique o CNPJ/CPF e tente novamente."));
    // Post runs ConferirSocio through BeforePost. If it fails, the exception skips the next line
    // and the number is not recorded.
    mdQuadroSocietario.Post();
    // Every successful post appends, edits included, so one number can be listed more than once.
    // ExcluirSocio blanks each copy.
    cnpjSociosCadastrados.Add(cnpj);
}

void TCadastroFornecedor::ExcluirSocio()
{
    if (!MsgConfirmacao(QStringLiteral("Tem certeza que deseja excluir este registro?")))
        return;
    const QString cnpj = F(mdQuadroSocietario, "CNPJ").AsString();
    // Every entry equal to the number is blanked, so a number saved more than once becomes free
    // again.
    for (int i = 0; i < cnpjSociosCadastrados.Count(); ++i) {
        if (cnpjSociosCadastrados[i] == cnpj)
            cnpjSociosCadastrados[i] = QString();
    }
    // A pending new row is not counted among the rows, yet it goes too.
    if (mdQuadroSocietario.State() == TDataSetState::dsInsert || !mdQuadroSocietario.IsEmpty())
        mdQuadroSocietario.Delete();
}
