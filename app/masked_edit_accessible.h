#pragma once
// What a screen reader reads of the EduCode fields: their digits, never the
// mask's bare dashes; and each change told in the same terms.

namespace velmora {

// Gives every MaskedEdit its own accessible interface, and puts the filter
// that tells their changes in its terms before the accessibility bridge;
// once per process, before the first field exists (an interface, once asked
// for, is cached).
void installMaskedEditAccessibility();

}  // namespace velmora
