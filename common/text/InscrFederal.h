#pragma once
// Federal registrations: CPF (persons), CNPJ (companies), CEI and CNO (works, 12 digits).
#include <string>
#include <string_view>

namespace fw {

enum TnTipoInscrFederal { ntiCPF = 0, ntiCNPJ = 1, ntiCEI = 2 };

// The enumeration's name as messages show it: "ntiCPF", "ntiCNPJ", "ntiCEI".
std::string TnTipoInscrFederalName(TnTipoInscrFederal AKind);
// PESSOA.TIPOINSCR (1 CPF, 2 CNPJ, 3 CNO, 4 abroad) to the kind: 1 -> CPF, 2 -> CNPJ, 3 -> CEI, else CPF.
TnTipoInscrFederal TipoInscrParaTipoInscrFederal(int ATipoInscr);
TnTipoInscrFederal TipoInscrParaTipoInscrFederal(std::string_view ATipoInscr);  // text that is no number: CPF

// Characters of a registration of that kind: 11, 14 or 12.
int TamanhoInscrFederal(TnTipoInscrFederal AKind);

// True when the check digits are right. The text may carry the usual punctuation (". - / " and blanks);
// it must then hold exactly the kind's count of digits (a CNPJ may hold capital letters in its first 12
// places, the alphanumeric CNPJ). Numbers of one repeated digit ("11111111111", "00000000000000") are refused.
bool ValidarInscrFederal(TnTipoInscrFederal AKind, std::string_view AText);
bool ValidarCPF(std::string_view ACPF);
bool ValidarCNPJ(std::string_view ACNPJ);
bool ValidarCEI(std::string_view ACEI);

// The registration written with its kind's mask: "111.444.777-35", "11.222.333/0001-81",
// "11.222.33333/44". Fewer digits are completed with zeros on the left; leading zeros beyond the kind's
// length are dropped; a CNPJ with letters is never completed. A text that holds other characters, still
// too many digits or an incomplete alphanumeric CNPJ comes back as it was; an empty text stays empty.
// With AValidar, each of those and a number whose check digits are wrong raise "CPF inválido!",
// "CNPJ inválido!" or "CEI/CNO inválido!".
std::string FormatarInscrFederal(TnTipoInscrFederal AKind, std::string_view AText, bool AValidar = false);

// The edit mask of the kind: "000.000.000-00;1;_", ">AA.AAA.AAA/AAAA-00;1;_", "00.000.00000/00;1;_";
// AManterLiterais false gives the ";0" forms.
std::string MascaraEspeciais(TnTipoInscrFederal AKind, bool AManterLiterais = true);

}  // namespace fw
