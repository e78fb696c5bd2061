#include "TCopiaFornecedor.h"

#include "EditMask.h"
#include "Errors.h"
#include "FieldHelpers.h"
#include "TCadastroFornecedor.h"
#include "TLeitorProposta.h"
#include "TvoTextFile.h"

#include <QScopedValueRollback>

namespace {

const QString kCnpj = QStringLiteral("CNPJ");

// What typing the value into its box would refuse: the field's rule, then
// the box's mask. Empty when it is taken.
QString RecusaDaDigitacao(TField& campo)
{
    const QVariant valor = campo.Value();
    try {
        campo.SetValue(valor);
    } catch (const Exception& erro) {
        return erro.Message();
    }
    if (campo.IsText() && !TEditMask(campo.EditMask()).Holds(valor.toString()))
        return QStringLiteral("fora do formato do campo.");
    return QString();
}

// Whose field a refusal names: the representative's fields share the
// supplier's row.
QString NomeDoCampo(const TField& campo, const QString& dono)
{
    const bool representante = campo.FieldName().endsWith(QLatin1String("REPRESENTANTE"));
    return QStringLiteral("%1 %2").arg(campo.DisplayLabel(), representante ? QStringLiteral("do representante") : dono);
}

class TCopiaDeLinhas {
public:
    explicit TCopiaDeLinhas(TCadastroFornecedor& destino) : destino_(destino) {}

    // Appends the row, every stored field in declared order (the city/state
    // choices come last, so their rules settle the city and state pairs as a
    // load does), then runs the typing checks with the person type already
    // in place. False, with the row dropped, when the number is refused and
    // the row is a partner's.
    bool Copiar(const TDataSet& origem, int posicao, TDataSet& tabela, const QString& dono, bool socio)
    {
        tabela.Append();
        for (int i = 0; i < origem.FieldCount(); ++i) {
            const TField& campo = origem.Fields(i);
            if (!campo.IsCalculated())
                tabela.Fields(i).SetValue(origem.StoredValueAt(posicao, campo));
        }
        for (int i = 0; i < tabela.FieldCount(); ++i) {
            TField& campo = tabela.Fields(i);
            if (campo.IsCalculated() || (!campo.OnValidate && campo.EditMask().isEmpty()) || CampoVazio(&campo))
                continue;
            const QString motivo = Conferir(campo);
            if (motivo.isEmpty())
                continue;
            const QString valor = campo.AsString();
            if (socio && campo.FieldName() == kCnpj) {
                recusas_ << QStringLiteral("%1: \"%2\" %3 O sócio não foi copiado.")
                                .arg(NomeDoCampo(campo, dono), valor, motivo);
                tabela.Cancel();
                return false;
            }
            recusas_ << QStringLiteral("%1: \"%2\" não foi copiado: %3").arg(NomeDoCampo(campo, dono), valor, motivo);
            campo.Clear();
        }
        tabela.Post();
        return true;
    }

    QStringList Recusas() const { return recusas_; }

private:
    QString Conferir(TField& campo)
    {
        const QScopedValueRollback<bool> ativa(destino_.validacaoAtiva, true);
        return RecusaDaDigitacao(campo);
    }

    TCadastroFornecedor& destino_;
    QStringList recusas_;
};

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
        // Partners past the cut would be lost without a word.
        if (const QString incompleto = TLeitorProposta(lido_->cadastro).Ler(arquivo); !incompleto.isEmpty())
            throw Exception(incompleto);
        arquivo.Close();
    } catch (const std::exception& e) {
        const auto* erro = dynamic_cast<const Exception*>(&e);
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1.\n%2")
                            .arg(origem, erro ? erro->Message() : QString::fromUtf8(e.what())));
    }
    TCadastroFornecedor& cadastro = lido_->cadastro;
    if (cadastro.mdFornecedor.IsEmpty())
        throw Exception(QStringLiteral("O arquivo %1 não tem os dados do fornecedor.").arg(origem));
    cadastro.mdFornecedor.First();
    // The company itself: copying the rest under a number that typing would
    // refuse would make a proposal of nobody.
    TField& numero = cadastro.mdFornecedor.FieldByName(kCnpj);
    cadastro.mdFornecedor.Edit();
    cadastro.validacaoAtiva = true;
    const QString motivo = RecusaDaDigitacao(numero);
    cadastro.validacaoAtiva = false;
    cadastro.mdFornecedor.Cancel();
    if (!motivo.isEmpty())
        throw Exception(QStringLiteral("O %1 do fornecedor no arquivo %2 (\"%3\") foi recusado: %4\nNada foi copiado.")
                            .arg(numero.DisplayLabel(), origem, numero.AsString(), motivo));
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
    const TField& cnpj = lido_->cadastro.mdFornecedor.FieldByName(kCnpj);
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
        .arg(Nome(), lido_->cadastro.mdFornecedor.FieldByName(kCnpj).DisplayLabel(), CpfCnpj())
        .arg(QuantidadeSocios());
}

QStringList TCopiaFornecedor::CopiarPara(TCadastroFornecedor& destino) const
{
    const TCadastroFornecedor& origem = lido_->cadastro;
    destino.Esvaziar();
    destino.validacaoAtiva = false;
    TCopiaDeLinhas copia(destino);
    copia.Copiar(origem.mdFornecedor, 0, destino.mdFornecedor, QStringLiteral("do fornecedor"), false);
    const TDataSet& socios = origem.mdQuadroSocietario;
    const TField& cnpj = socios.FieldByName(kCnpj);
    const TField& nome = socios.FieldByName(QStringLiteral("NOME"));
    for (int posicao = 0; posicao < socios.RecordCount(); ++posicao) {
        const QString dono = QStringLiteral("do sócio %1").arg(nome.TextOf(socios.StoredValueAt(posicao, nome)));
        if (copia.Copiar(socios, posicao, destino.mdQuadroSocietario, dono, true))
            destino.cnpjSociosCadastrados.Add(cnpj.TextOf(socios.StoredValueAt(posicao, cnpj)));
    }
    destino.validacaoAtiva = true;
    return copia.Recusas();
}

QString TCopiaFornecedor::DescreverRecusas(const QStringList& recusas)
{
    if (recusas.isEmpty())
        return QString();
    return QStringLiteral("Não foram copiados, por não passarem nas conferências da digitação:\n")
           + recusas.join(QLatin1Char('\n'));
}
