-- The columns and the table that ORDEM DE PRODUÇÃO adds to the suite's
-- schema, as the program itself sends them (it sends the columns at every
-- start and the table when a working screen opens). An account with the
-- program's rights only (station-account.sql) cannot add them: an
-- administrator runs this once, in the suite's database, before the
-- stations use such an account. A statement whose column or table is there
-- already fails; --force goes on past it:
--
--   mariadb --force -u root -p beleza < scripts/schema-additions.sql
alter table cadparametos add versaoExterna char(1) default 'N';
alter table cadfornec add TipoFornec char(1) DEFAULT 'M';
alter table situacao add codfornec int default 0;
alter TABLE cadreparticao add Externo char(1) DEFAULT 'N';
CREATE TABLE cadusosis (    codID INT AUTO_INCREMENT,    rotina VARCHAR(50),    data DATE,    hora TIME,   cnpj VARCHAR(20),   PRIMARY KEY (codID) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT;
alter table cadusosis add nome varchar(20);
