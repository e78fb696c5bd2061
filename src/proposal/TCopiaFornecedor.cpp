#include "TCopiaFornecedor.h"

#include "Errors.h"
#include "FieldHelpers.h"
#include "TCadastroFornecedor.h"
#include "TLeitorProposta.h"
#include "TvoTextFile.h"

namespace {

// Every stored field of the row, in declared order: the city/state choices
// come last, so their rules settle the city and state pairs as a load does.
void CopiarLinha(const TDataSet& origem, int posicao, TDataSet& destino)
{
    destino.Append();
    for (int i = 0; i < origem.FieldCount(); ++i) {
        const TField& campo = origem.Fields(i);
        if (!campo.IsCalculated())
            destino.Fields(i).SetValue(origem.StoredValueAt(posicao, campo));
    }
    destino.Post();
}

} // namespace

// A supplier side of its own: the header it is given is only read by the
// save's checks, which never run here.
struct TCopiaFornecedor::Lido {
    TDataSet header{QStringLiteral("mdHeader")};
    TCadastroFornecedor cadastro{header, {}};
};

TCopiaFornecedor::TCopiaFornecedor(const QString& origem) : lido_(std::make_unique<Lido>())
{
    try {
        TvoTextFile arquivo(origem, QStringLiteral("r"));
        TLeitorProposta(lido_->cadastro).Ler(arquivo);
        arquivo.Close();
    } catch (const std::exception& e) {
        const auto* erro = dynamic_cast<const Exception*>(&e);
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1.\n%2")
                            .arg(origem, erro ? erro->Message() : QString::fromUtf8(e.what())));
    }
    if (lido_->cadastro.mdFornecedor.IsEmpty())
        throw Exception(QStringLiteral("O arquivo %1 não tem os dados do fornecedor.").arg(origem));
    lido_->cadastro.mdFornecedor.First();
}

TCopiaFornecedor::~TCopiaFornecedor() = default;

QString TCopiaFornecedor::Nome() const
{
    return lido_->cadastro.mdFornecedor.FieldByName(QStringLiteral("NOME")).AsString();
}

QString TCopiaFornecedor::CpfCnpj() const
{
    // The field's mask follows the person type; an empty number would show
    // the mask's bare punctuation.
    const TField& cnpj = lido_->cadastro.mdFornecedor.FieldByName(QStringLiteral("CNPJ"));
    return CampoVazio(&cnpj) ? QString() : cnpj.DisplayText();
}

int TCopiaFornecedor::QuantidadeSocios() const
{
    return lido_->cadastro.mdQuadroSocietario.RecordCount();
}

QString TCopiaFornecedor::Resumo() const
{
    // The number's label, "CNPJ" or "CPF", follows the person type.
    return QStringLiteral("Fornecedor: %1\n%2: %3\nSócios: %4")
        .arg(Nome(), lido_->cadastro.mdFornecedor.FieldByName(QStringLiteral("CNPJ")).DisplayLabel(), CpfCnpj())
        .arg(QuantidadeSocios());
}

void TCopiaFornecedor::CopiarPara(TCadastroFornecedor& destino) const
{
    const TCadastroFornecedor& origem = lido_->cadastro;
    destino.Esvaziar();
    destino.validacaoAtiva = false;
    CopiarLinha(origem.mdFornecedor, 0, destino.mdFornecedor);
    const TDataSet& socios = origem.mdQuadroSocietario;
    const TField& cnpj = socios.FieldByName(QStringLiteral("CNPJ"));
    for (int posicao = 0; posicao < socios.RecordCount(); ++posicao) {
        CopiarLinha(socios, posicao, destino.mdQuadroSocietario);
        destino.cnpjSociosCadastrados.Add(cnpj.TextOf(socios.StoredValueAt(posicao, cnpj)));
    }
    destino.validacaoAtiva = true;
}
