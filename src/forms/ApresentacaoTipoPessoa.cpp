/*
 * Switches the number mask, the labels and the accountant's editors of a supplier or partner form
 * between a natural and a legal person.
 */
#include "ApresentacaoTipoPessoa.h"

#include "SetIsInformation.h"
#include "TCadastroFornecedor.h"
#include "TCampoVinculado.h"

#include <QLabel>
#include <QLineEdit>

void TrocarMascaraCpfCnpj(TCampoVinculado& vinculoCNPJ, bool pessoaFisica)
{
    // Without a bound field only the editor is refreshed; the mask is set before Mostrar so the
    // editor shows the new one.
    if (TField* cnpj = vinculoCNPJ.Field())
        cnpj->SetEditMask((pessoaFisica ? kMascaraCpf : kMascaraCnpj).toString());
    vinculoCNPJ.Mostrar();
}

void ApresentarRotulosTipoPessoa(QLabel& lblCNPJ, QLabel& lblInscricaoEstadual,
                                 std::initializer_list<QLineEdit*> editoresContador, bool pessoaFisica)
{
    lblCNPJ.setText(pessoaFisica ? QStringLiteral("CPF *") : QStringLiteral("CNPJ *"));
    lblInscricaoEstadual.setText(pessoaFisica ? QStringLiteral("RG") : QStringLiteral("Inscrição Estadual"));
    for (QLineEdit* editor : editoresContador)
        SetIsInformation(editor, pessoaFisica);
}
