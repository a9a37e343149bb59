#pragma once

#include <QString>

// Mails an order to the customer `clie` with the mail settings of Parametros (60 sender, 61
// server, 62 user, 63 password in its stored form, 64 blind copy when not blank). Nothing is
// sent when the customer has no address (more than 5 characters, with "@"); any failure
// shows "No se enviará Mail, informar al soporte técnico". Window events run while it sends.
void EnviaMail(const QString& clie, const QString& asunto, const QString& cuerpo);
