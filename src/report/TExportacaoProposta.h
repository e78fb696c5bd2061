#pragma once

class TExportador;
class TProposta;

// The printed proposal through an exporter: each page goes into the file as
// soon as it is made and is dropped. Raises the exporter's general error.
void ExportarProposta(TProposta& proposta, TExportador& exportador, bool somenteItensCotados);
