// Which of the two lists the commands act on; its title blinks.
#pragma once

namespace lexidor {

enum class ActiveList { WordList, HoldingList };

}  // namespace lexidor
