#pragma once

#include <QString>

// The columns and the table that the program adds to the suite's schema.
// Each statement fails harmlessly when its addition is already there, so they
// are sent again on every start.
namespace data::schema {

inline const QString AddVersaoExterna = QStringLiteral("alter table cadparametos add versaoExterna char(1) default 'N'");
inline const QString SelectVersaoExterna = QStringLiteral("SELECT versaoExterna FROM cadparametos");
inline const QString AddTipoFornec = QStringLiteral("alter table cadfornec add TipoFornec char(1) DEFAULT 'M'");
inline const QString AddCodFornec = QStringLiteral("alter table situacao add codfornec int default 0");
inline const QString AddExterno = QStringLiteral("alter TABLE cadreparticao add Externo char(1) DEFAULT 'N'");

inline const QString CreateCadUsoSis = QStringLiteral(
    "CREATE TABLE cadusosis (    codID INT AUTO_INCREMENT,    rotina VARCHAR(50),    data DATE,    hora TIME,   "
    "cnpj VARCHAR(20),   PRIMARY KEY (codID) ) ENGINE = MyISAM ROW_FORMAT = DEFAULT");
inline const QString AddCadUsoSisNome = QStringLiteral("alter table cadusosis add nome varchar(20)");

} // namespace data::schema
