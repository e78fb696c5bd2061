#pragma once

#include "TPlanilhaLida.h"

#include <QString>

#include <vector>

class TXmlEmFluxo;

// The texts of the shared strings part, in their order.
std::vector<QString> LerTextosCompartilhados(TXmlEmFluxo& xml);

// Hands every row of a worksheet part to the assembly, with the cells of
// the columns it uses; a cell of type "s" takes its text from the shared
// strings.
void LerFolha(TXmlEmFluxo& xml, const std::vector<QString>& compartilhados, TMontagemPlanilha& montagem);
