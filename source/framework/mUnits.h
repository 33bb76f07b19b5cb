#pragma once

#include <functional>
#include <vector>

// One unit of the program: what it sets up before any window exists and tears down after all are gone.
struct TUnit
{
    const char* Name;
    std::function<void()> Initialize;   // may be empty
    std::function<void()> Finalize;     // may be empty
};

// Initialises the units first to last and finalises those initialised in exactly the reverse order.
class TUnitTable
{
public:
    explicit TUnitTable(std::vector<TUnit> units) : FUnits(std::move(units)) {}
    ~TUnitTable() { Finalize(); }
    TUnitTable(const TUnitTable&) = delete;
    TUnitTable& operator=(const TUnitTable&) = delete;

    // No handling of its own: a unit that throws stops the start, and the ones before it are
    // finalised when the table goes.
    void Initialize()
    {
        while (FInitialized < FUnits.size()) {
            const TUnit& unit = FUnits[FInitialized];
            if (unit.Initialize)
                unit.Initialize();
            ++FInitialized;
        }
    }

    void Finalize()
    {
        while (FInitialized > 0) {
            const TUnit& unit = FUnits[--FInitialized];
            if (unit.Finalize)
                unit.Finalize();
        }
    }

    const std::vector<TUnit>& Units() const { return FUnits; }

private:
    std::vector<TUnit> FUnits;
    size_t FInitialized = 0;
};
