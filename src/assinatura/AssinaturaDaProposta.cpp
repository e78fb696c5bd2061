/*
 * Writes a proposal as a signed PDF, and builds the question to ask when the signing certificate's
 * CNPJ differs from the supplier's. Export goes through the same ExportarProposta path as unsigned
 * formats, with a signing exporter in place of a plain one.
 */
#include "AssinaturaDaProposta.h"

#include "FormatarCpfCnpj.h"
#include "TDadosCertificado.h"
#include "TExportacaoProposta.h"
#include "TExportadorPdfAssinado.h"
#include "TProposta.h"
#include "TrelPropos.h"

void ExportarPropostaAssinada(TProposta& proposta, const QString& pdf, TvoGravacaoSegura::Nome nome,
                              const TCredencial& credencial, bool somenteItensCotados)
{
    TExportadorPdfAssinado exportador(pdf, nome, credencial, &TrelPropos::LugarDaMarcaDeAssinatura);
    ExportarProposta(proposta, exportador, somenteItensCotados);
}

// Compares digits only. It returns an empty string, meaning no question, when either CNPJ is empty
// or the two match.
QString PerguntaCnpjDiferente(TProposta& proposta, const TDadosCertificado& certificado)
{
    const QString fornecedor = SomenteDigitos(proposta.fornecedor.mdFornecedor.FieldByName(QStringLiteral("CNPJ")).AsString());
    if (certificado.cnpj.isEmpty() || fornecedor.isEmpty() || fornecedor == certificado.cnpj)
        return {};
    return QStringLiteral("O certificado é de CNPJ %1, e a proposta é do fornecedor CNPJ %2. Assinar mesmo assim?")
        .arg(Formatar_CPF_CNPJ(certificado.cnpj), Formatar_CPF_CNPJ(fornecedor));
}
