// Product brands: one list, edited in place. Whether a brand that products
// still name may be deleted is the database's decision.
#include "masterdata/products.h"

namespace {

using K = tcolkind;

const tmasterdef brands{"tfrmbrandfo", "frmbrand", "cap_listofproductbrand", "report/ListOfProductBrands",
                        "printproductbrand", "sqlproductbrand_AfterPost", "019002", true, true,
                        {"sqlproductbrand", "productbrand", "id",
                         "select id,name,usercreate,useredit from productbrand order by id", "str_listofproductbrand",
                         {{"id", "str_id", K::text, 5}, {"name", "str_name", K::text, 45}}}};

} // namespace

const tmasterdef &brandsdef() { return brands; }
