-- Notices for the users of a product module (CODIGOMODULO is the module's id plus one). CODIGO1 to
-- CODIGO4 hold the notice's key values, which each module's notice utility names (company, branch).
CREATE TABLE AVISO (
  CODIGOAVISO INTEGER NOT NULL,
  CODIGOMODULO SMALLINT NOT NULL,
  CODIGO1 INTEGER,
  CODIGO2 INTEGER,
  CODIGO3 INTEGER,
  CODIGO4 INTEGER,
  DESCRAVISO VARCHAR(200),
  DATAAVISO DATE,
  CONSTRAINT PK_AVISO PRIMARY KEY (CODIGOAVISO)
);
