#pragma once
// The framework's handlers and helpers of the person, branch and address forms: typing a
// municipality or a person by name or registration, the audit line of a record, the data origin,
// whether a record changed, the federal-revenue lookup, label trimming.
#include <string>

#include "common/core/Variant.h"
#include "common/data/ClientDataSet.h"

namespace fw {

class TnDataModule;

// The municipality typed into a CODIGOMUNIC field: a code (digits) as it stands, or a name of the
// state in AEstado (accents and case ignored: the one of that name, else the only one that begins
// so). An empty text clears the field. A name without a state, or one that matches no municipality
// or several, raises fw::Exception. Name and state reach SQL as parameters.
void CODIGOMUNICSetText(TnField& AField, const std::string& AText, const TnField* AEstado);

// The person typed into a CODIGOPESSOA field: a code (digits, at most 8) as it stands, or a federal
// registration (CPF, CNPJ or CEI/CNO, with or without punctuation), which gives the code of its
// first person. An empty text clears the field; an unknown registration raises fw::Exception.
void CODIGOPESSOASetText(TnField& AField, const std::string& AText);

// "Cadastrado/alterado por: 1 - SUPERVISOR em 01/02/2024 09:30:00"; "" when both are Null. The user's
// name comes from USUARIO when the connection is open and the user is there.
std::string FormatarNomeDataCadastro(const Variant& ACodigoUsuario, const Variant& ADataHora);
// "Origem: Digitado" (the ORIGEMDADO value list); "" for Null.
std::string FormatarOrigemDado(const Variant& AOrigem);
// Whether the record being edited holds a value other than its stored one (an insert: whether
// anything was typed). False outside edit and insert.
bool HouveAlteracoes(const TnClientDataSet& ADataSet);

// The federal-revenue site lookup for the current record of a registry module: the lookup process
// (TnVevDPPegarDadosRFB, by name) runs on the module's dataset and fills the record. A process the
// installation does not have raises fw::Exception; a failing run goes on to the caller.
void PegarDadosRFB(TnDataModule& AModulo);

// The field's label without blanks at its ends.
void CorrigirDisplayLabel(TnField& AField);

}  // namespace fw
