// Creating and freeing the real service, apart from the rest of the adapter:
// test programs that talk to a scripted service never link the real one.
#include "domain/domain_ib.h"

void DomainIB::CreateService() {
    RecoveryService* previous = SetService(CreateDataRecoveryService());
    if (previous) FreezArizirOrazidService(previous);
}

void DomainIB::FreeService() {
    RecoveryService* service = SetService(nullptr);
    if (service) FreezArizirOrazidService(service);
}

