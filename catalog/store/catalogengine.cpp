#include "catalogengine.h"

#include "engines.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace catalogengine {

bool isServer(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

const CatalogEngine& forLocation(const QString& location) {
    return isServer(location) ? serverEngine() : fileEngine();
}

const CatalogEngine& forDriver(const QSqlDriver* driver) {
    return driver && driver->dbmsType() == QSqlDriver::PostgreSQL ? serverEngine() : fileEngine();
}

const CatalogEngine& forConnection(const QSqlDatabase& db) {
    return forDriver(db.driver());
}

QString storable(const QString& location) {
    if (!isServer(location))
        return location;
    // "scheme://user:secret@host" and "?password=secret" lose the secret.
    static const QRegularExpression userPassword(
        QStringLiteral("^([a-zA-Z]+://[^:@/?]*):[^@/?]*@"));
    static const QRegularExpression passwordParameter(QStringLiteral("([?&])password=[^&]*(&|$)"),
                                                      QRegularExpression::CaseInsensitiveOption);
    QString stored = location;
    stored.replace(userPassword, QStringLiteral("\\1@"));
    while (stored.contains(passwordParameter))
        stored.replace(passwordParameter, QStringLiteral("\\1"));
    while (stored.endsWith('&') || stored.endsWith('?'))
        stored.chop(1);
    return stored;
}

QString displayName(const QString& location) {
    return isServer(location) ? storable(location) : QDir::toNativeSeparators(location);
}

bool mayExist(const QString& location) {
    return isServer(location) || QFileInfo(location).isFile();
}

} // namespace catalogengine
