-- Triggers switched off by a run that is still going: the run keeps its row locked, and switching the
-- trigger on removes it. A row nobody holds is left by a run that died; the next connection switches
-- that trigger on again.
CREATE TABLE TRIGGERDESLIGADO (
  NOMETRIGGER VARCHAR(63) NOT NULL,
  NOMETABELA VARCHAR(63) NOT NULL,
  DATAHORA TIMESTAMP,
  CONSTRAINT PK_TRIGGERDESLIGADO PRIMARY KEY (NOMETRIGGER)
);
