/*
 * Spans a transaction on the current store from construction to destruction; that store must
 * outlive the object.
 */
#include "platform/PrefTransaction.h"

#include "platform/Prefs.h"

PrefTransaction::PrefTransaction() : store(Prefs::Store()) { store.BeginTransaction(); }

PrefTransaction::~PrefTransaction() { store.EndTransaction(); }
