/*
 * Adds the survey's data records, manager, popup and views to the registry it is given, in one
 * call. The header declares just that function, so callers include none of the survey's own
 * headers.
 */
#include "features/surveys/types.h"

#include "base/type_builder.h"
#include "features/surveys/survey_manager.h"
#include "features/surveys/survey_views.h"

namespace tobrin::features {

void RegisterSurveyTypes(TypeRegistry& types) {
  types.Add<SurveyButtonData, SurveyIntroData, SurveyAnswerData, SurveyQuestionData, SurveyGroupData, SurveyRewardData,
            SurveyMetaData, SurveyResultsEvent, SurveyNormalFeatureTypeHandler, SurveyManager, SurveyNormalPopup,
            SurveyButton, SurveyButtonLocalization, SurveyMultiOptionsView, SurveyIntroView, SurveyQuestionnaireView,
            SurveyRewardView>();
}

}  // namespace tobrin::features
