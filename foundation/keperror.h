#pragma once

#include <QString>
#include <QList>

#include <exception>

// One error of the database provider's collection, as the error log lists them.
struct ProviderError {
    QString description;
    long long number = 0;
    QString source;
    QString sqlState;
};

// A trapped error: number, description and source, as the error log writes them.
class KepError : public std::exception {
public:
    // Numbers the program tests for.
    static constexpr long long kGeneralFailure = -2147467259;   // unreachable server, missing db
    static constexpr long long kIntegrityViolation = -2147217873;
    static constexpr long long kObjectClosed = 3704;
    static constexpr long long kObjectOpen = 3705;
    // Conversion errors of the language, by its numbers.
    static constexpr long long kOverflow = 6;
    static constexpr long long kTypeMismatch = 13;
    static constexpr long long kInvalidUseOfNull = 94;

    KepError(long long number, QString description, QString source = QString(),
             QList<ProviderError> providerErrors = {})
        : number_(number), description_(std::move(description)), source_(std::move(source)),
          providerErrors_(std::move(providerErrors)), what_(description_.toUtf8()) {}

    long long number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const QList<ProviderError>& providerErrors() const { return providerErrors_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    long long number_;
    QString description_;
    QString source_;
    QList<ProviderError> providerErrors_;
    QByteArray what_;
};
