-- Users of the demo besides the supervisor; SUPORTE#W is one of the maker's internal users, shown in
-- no user list. No user group: an installation without groups restricts no one.
INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, EMAILUSUARIO) VALUES (2, 'ANA', 'Ana Souza', 'ana@exemplo.com.br');
INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, EMAILUSUARIO) VALUES (3, 'BRUNO', 'Bruno Lima', 'bruno@exemplo.com.br');
INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, EMAILUSUARIO) VALUES (4, 'SUPORTE#W', 'Suporte Interno', 'suporte@exemplo.com.br');
