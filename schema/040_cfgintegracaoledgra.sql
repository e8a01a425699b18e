-- Settings of the integration with the partner accounting hub: one row, CHAVE '1'. ACEITETERMO 0
-- while the terms are not accepted; URLENVIODADOS is where productivity data go, when set.
CREATE TABLE CFGINTEGRACAOLEDGRA (
  CHAVE CHAR(1) NOT NULL,
  ACEITETERMO SMALLINT DEFAULT 0,
  URLENVIODADOS VARCHAR(255),
  CONSTRAINT PK_CFGINTEGRACAOLEDGRA PRIMARY KEY (CHAVE)
);
