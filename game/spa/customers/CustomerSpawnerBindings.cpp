/*
 * Holds the table of customer kinds and turns it into script globals. Each row ties a script
 * function's name and a class name to the class id and factory of a C++ class. The row's index is
 * compiled into an instance of RegisterKind, so a script call arrives at Register with its own row
 * and the script's table. Publishing walks the same rows by index, which makes the row order and
 * the two constants below depend on each other.
 */
#include "game/spa/customers/CustomerBusiness.h"
#include "game/spa/customers/CustomerDisturber.h"
#include "game/spa/customers/CustomerHollywoodTwins.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "script/TScript.h"

// The spawner's script functions: one registration function per customer
// kind and SetSpawnTimeRanges, published in this order.

namespace QVR::Tovereld2 {

namespace {

// Fills the fields in their declared order, so a new field in CustomerKindInfo needs a value here
// too. Kind must offer a static ClassId() and a static Create whose type is exactly that of the
// create field: function pointers do not convert between return types.
template <class Kind>
CustomerKindInfo Info(const char* function, const char* className) {
    return {function, className, Kind::ClassId(), &Kind::Create};
}

// SetSpawnTimeRanges is published after the first this many.
constexpr size_t kKindsBeforeTimeRanges = 11;
// Must equal the number of rows in Kinds(). A larger value would index past the vector's end, and
// a smaller one would leave the last rows unpublished.
constexpr size_t kKindCount = 25;

}  // namespace

const std::vector<CustomerKindInfo>& CustomerSpawner::Kinds() {
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid.
    // The two names are separate strings since they can differ in case: RegisterCustomerCowboy
    // goes with CustomerCowBoy.
    static const std::vector<CustomerKindInfo> kinds = {
        Info<CustomerBusinessman>("RegisterCustomerBusinessman", "CustomerBusinessman"),
        Info<CustomerBusinessWoman>("RegisterCustomerBusinessWoman", "CustomerBusinessWoman"),
        Info<CustomerOldLadie>("RegisterCustomerOldLadie", "CustomerOldLadie"),
        Info<CustomerHippie>("RegisterCustomerHippie", "CustomerHippie"),
        Info<CustomerHollywoodTwins>("RegisterCustomerHollywoodTwins", "CustomerHollywoodTwins"),
        Info<CustomerMetrosexual>("RegisterCustomerMetrosexual", "CustomerMetrosexual"),
        Info<CustomerMother>("RegisterCustomerMother", "CustomerMother"),
        Info<CustomerMrMuscles>("RegisterCustomerMrMuscles", "CustomerMrMuscles"),
        Info<CustomerOldMan>("RegisterCustomerOldMan", "CustomerOldMan"),
        Info<CustomerPregnantWoman>("RegisterCustomerPregnantWoman", "CustomerPregnantWoman"),
        Info<CustomerYoungBoy>("RegisterCustomerYoungBoy", "CustomerYoungBoy"),
        Info<CustomerSurfer>("RegisterCustomerSurfer", "CustomerSurfer"),
        Info<CustomerBallerina>("RegisterCustomerBallerina", "CustomerBallerina"),
        Info<CustomerMime>("RegisterCustomerMime", "CustomerMime"),
        Info<CustomerTouristMan>("RegisterCustomerTouristMan", "CustomerTouristMan"),
        Info<CustomerTouristWoman>("RegisterCustomerTouristWoman", "CustomerTouristWoman"),
        Info<CustomerCowBoy>("RegisterCustomerCowboy", "CustomerCowBoy"),
        Info<CustomerTeenager>("RegisterCustomerTeenager", "CustomerTeenager"),
        Info<CustomerFootballPlayer>("RegisterCustomerFootballPlayer", "CustomerFootballPlayer"),
        Info<CustomerGeek>("RegisterCustomerGeek", "CustomerGeek"),
        Info<CustomerElegantLady>("RegisterCustomerElegantLady", "CustomerElegantLady"),
        Info<CustomerRapperGuy>("RegisterCustomerRapperGuy", "CustomerRapperGuy"),
        Info<CustomerGothicGirl>("RegisterCustomerGothicGirl", "CustomerGothicGirl"),
        Info<CustomerTattooGuy>("RegisterCustomerTattooGuy", "CustomerTattooGuy"),
        Info<CustomerRapperGirl>("RegisterCustomerRapperGirl", "CustomerRapperGirl"),
    };
    return kinds;
}

const CustomerKindInfo* CustomerSpawner::FindKind(const TString& className) {
    for (const CustomerKindInfo& kind : Kinds())
        if (className == kind.className) return &kind;
    return nullptr;
}

// A published function receives just the script's table, so the kind has to be part of the
// function's type.
template <size_t I>
void CustomerSpawner::RegisterKind(TLuaTable* table) {
    Register(Kinds()[I], table);
}

void CustomerSpawner::PublishScriptFunctions(TScript& script) {
    lua_State* L = script.GetState();
    auto publish = [&]<size_t First, size_t... I>(std::index_sequence<I...>) {
        (mBindings.Global(L, Kinds()[First + I].function, this, &CustomerSpawner::RegisterKind<First + I>), ...);
    };
    publish.operator()<0>(std::make_index_sequence<kKindsBeforeTimeRanges>());
    mBindings.Global(L, "SetSpawnTimeRanges", this, &CustomerSpawner::SetSpawnTimeRanges);
    publish.operator()<kKindsBeforeTimeRanges>(std::make_index_sequence<kKindCount - kKindsBeforeTimeRanges>());
}

}  // namespace QVR::Tovereld2
